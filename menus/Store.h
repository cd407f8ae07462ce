// Where coins are spent: the five copters one at a time in sliding
// previews, bought with coins and picked to fly (which starts a run at
// once). The store's half of the copter catalogue lives here, indexed by
// copter number 0..4 like `copt`.
#pragma once

#include <array>

#include "app/ProfileKeys.h"
#include "app/Trace.h"
#include "engine/DrawNode.h"
#include "menus/MenuScreen.h"

inline constexpr const char* names[keys::kCopterCount] = {"Zephyrix", "Classic", "The Bird", "Metal Hawk",
                                                          "Rotor Car"};
// The preview frames: the first frame of each copter's rotor animation.
inline constexpr const char* cop[keys::kCopterCount] = {"copter11.png", "copter21.png", "copter31.png",
                                                        "copter41.png", "copter51.png"};
inline constexpr int price[keys::kCopterCount] = {0, 250, 750, 1500, 2500};

class Store : public MenuScreen {
 public:
  static constexpr float kSlideSeconds = 0.1f;

  static zx::Ptr<zx::Scene> createScene();
  Store() = default;
  ~Store() override;
  bool init();

  // Slide the previews one spacing left (show the next copter) or right.
  void swipeLeft();
  void swipeRight();
  // Writes the owned copters back; all five owned unlocks the full hangar.
  // Ends the per-frame step.
  void save();
  // Buys the copter shown when it is not owned and the balance covers it:
  // the balance and the ownership reach the profile together. True if bought.
  bool buy();
  // The panel under the preview for `current`: price and buy button, or the
  // fly button; only the shown copter's name and price.
  void refreshPanel();
  // The balance label, " 123", and its coin.
  void showBalance();
  // The climb and thrust bars of the copter shown.
  void showFigures();
  // A buy the balance does not cover: the price shakes, a soft "no", and
  // the coins missing under the button.
  void refusePurchase();
  // How much of a full bar a figure fills: the weakest model a fifth, the
  // strongest all of it, the rest in proportion.
  static float barFill(const float (&figures)[keys::kCopterCount], int copter);
  // Opens the arrows again once the previews stand where the slide sent them.
  void update(float dt) override;

  bool onTouchBegan(zx::Touch& touch) override;
  void onTouchEnded(zx::Touch& touch) override;
  // Left and right browse; the rest as on every screen (Enter on the panel's
  // button flies an owned copter or buys the one shown).
  void onKeyPressed(zx::KeyCode key) override;
  void goHome() override;

  // Arrow presses; they only act when the slide allows.
  void showNext();
  void showPrevious();
  // Flies the copter shown (when owned); the run starts at the end of the touch.
  void select();
  void startPlay();

  zx::Ptr<zx::Sprite> selectButton, playIcon, buyButton, buyCoin, nameboard, balanceCoin;
  zx::Ptr<zx::Sprite> rightArrow, leftArrow;
  std::array<zx::Ptr<zx::Label>, keys::kCopterCount> priceLabels;
  std::array<zx::Ptr<zx::Label>, keys::kCopterCount> nameLabels;
  std::array<zx::Ptr<zx::Sprite>, keys::kCopterCount> previews;
  zx::Ptr<zx::Label> coinsLabel;
  zx::Ptr<zx::Label> missingLabel;
  // "Climb" and "Thrust" with their bars (a track and its fill).
  std::array<zx::Ptr<zx::Label>, 2> figureCaptions;
  zx::Ptr<zx::DrawNode> figureBars;
  zx::Rect barTrack[2];
  std::array<bool, keys::kCopterCount> avail{};
  zx::Vec2 buyPos;
  int current = 0;
  int previous = 0;
  int spacing = 0;
  int coins = 0;
  int selected = 0;
  // Both arrows wait while the previews slide: a press mid-slide would
  // leave them off their places for good.
  bool canNext = true, canPrev = false;
  bool sliding = false;
  std::array<float, keys::kCopterCount> slideGoals{};  // x each preview is sliding to
  bool leftPressed = false, rightPressed = false, startRun = false;
  bool saved = false;
  // The copter shown, what is owned, the balance, for the trace.
  void writeTrace(Trace::Writer& w) const;

 private:
  int previousShown_ = 0;  // the copter the panel last showed
};
