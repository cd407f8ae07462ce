// The heads-up display of a run: distance and coin counters, the pause
// button, the up/down flight buttons, the shoot button while a shot is ready
// and the coin-doubling mark. It is the one place where touches become flight
// control: it sets the copter's climb/dive flags and the camera's easing.
#pragma once

#include <functional>

#include "app/Trace.h"
#include "engine/GlyphStrip.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "flight/RunOverlays.h"
#include "overlays/CounterPlate.h"

class GameLayer;
class PauseLayer;

class HUDLayer : public FlightHud {
 public:
  static zx::Ptr<HUDLayer> create() { return zx::createInitialized<HUDLayer>(); }
  HUDLayer() = default;
  ~HUDLayer() override;
  bool init();
  // Makes the counters' strip for this screen now and keeps it, so a HUD
  // built later finds its figures drawn (the splash calls it, its sheets in).
  static void makeCountersAhead();

  void updateValues(int metres, int coins, float dt) override;
  void setBulletButton() override;
  void setShootButtonOpacity(uint8_t opacity) override;
  void removeBulletButton() override;
  void coinX2(bool on) override;
  void setFlightButtonsOpacity(uint8_t opacity) override;

  bool onTouchBegan(zx::Touch& touch);
  void onTouchEnded(zx::Touch& touch);
  // The back key (Escape, a pad's B) and P (a pad's Start) pause a run, or
  // resume it while paused; the Pause key (also sent when the game leaves the
  // screen) only pauses; Space (a pad's A) shoots.
  void onKeyPressed(zx::KeyCode key);
  void shootByKey();

  // The pause button's work: sounds paused, play field frozen, panel drops in.
  void openPause();
  void setRunElementsVisible(bool on) override;
  void restoreFlightButtons() override;
  const zx::Node* flightButton(bool up) const override { return up ? upButton.get() : downButton.get(); }
  const zx::Node* shootButtonNode() const override { return shootButton.get(); }

  // Box centred on the node's position, edges included.
  static bool insideButton(const zx::Node* button, zx::Vec2 p);
  // Whether a touch at p is the one the waiting tutorial asked for.
  bool tutorialInputMatches(const std::string& expected, zx::Vec2 p) const;

  zx::Size visibleSize;
  zx::Vec2 origin;
  PauseLayer* pauseLayer = nullptr;
  GameLayer* gameLayer = nullptr;
  int inputLayout = 0;
  zx::Ptr<zx::Sprite> buttonBg;
  zx::Ptr<zx::Sprite> pauseButton;
  zx::Ptr<zx::Sprite> upButton;
  zx::Ptr<zx::Sprite> downButton;
  // The two counters draw from one glyph strip each: a changing figure
  // rebuilds no texture.
  zx::Ptr<zx::GlyphStripLabel> distanceLabel;
  zx::Ptr<zx::GlyphStripLabel> coinLabel;
  zx::Ptr<zx::Sprite> coinIcon;
  // Behind the counters, below everything else of the HUD: the distance, and
  // the coin icon with its count (and the doubling mark while it shows).
  zx::Ptr<CounterPlate> distancePlate;
  zx::Ptr<CounterPlate> coinPlate;
  zx::Ptr<zx::Sprite> shootButton;  // null while no shot is held
  zx::Ptr<zx::Sprite> x2Icon;
  zx::Ptr<zx::GlyphStripLabel> x2Label;

  // How long the coin counter flashes after a coin is taken, in seconds.
  static constexpr float kCoinFlashTime = 0.3f;
  // Seconds of flash left; 0 when the counter is at rest.
  float coinFlash = 0;

  // The counters and buttons as shown, for the trace.
  void writeTrace(Trace::Writer& w) const;

 private:
  void fadeFlightButtons();
  // The coin-doubling mark just right of the coin count, however wide it is
  // shown (a flashing count is swollen).
  void placeX2();
  // Fits both plates to what they back now (a figure grows a digit, the
  // count flashes, the doubling mark comes or goes).
  void fitPlates();
  // The figures the two labels show now ("0m" and "0" at creation).
  int shownDistance = 0;
  int shownCoins = 0;
  bool insideShootRegion(zx::Vec2 p) const;
  zx::Ptr<zx::Sprite> x2Coin_;  // the mark's coin and text, kept between showings
  zx::Ptr<zx::GlyphStripLabel> x2Text;
  zx::Ptr<zx::Sprite> madeShootButton_;
};
