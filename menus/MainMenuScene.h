// The hub: a sky gradient, the two-word title, a triangle of six buttons and
// the day's flight ("Daily") beside play, a
// still decoration of clouds and rocks (three of them turn) and, on the very
// first start, one automatic attempt to sign in to the game services. Left
// alone for half a minute it plays the attract mode: the registry's "demo".
#pragma once

#include <array>

#include "app/FocusRing.h"
#include "engine/Input.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"

class MainMenuScene : public zx::LayerGradient {
 public:
  // Button order for hit tests: the earlier one wins on an overlap.
  enum Button { PLAY, CREDITS, STORE, SETTINGS, ACHIEVEMENTS, STATS, DAILY, BUTTON_COUNT };

  // The menu's sky, top to bottom; the other menu screens share it.
  static constexpr zx::Color4B kSkyTop{80, 171, 249, 255};
  static constexpr zx::Color4B kSkyBottom{255, 255, 255, 255};

  // Seconds without a touch or a key before the demo run opens.
  static constexpr float kAttractSeconds = 30.0f;
  static constexpr const char* kAttractTimer = "attract";

  static zx::Ptr<zx::Scene> createScene();
  static zx::Ptr<MainMenuScene> create() { return zx::createInitialized<MainMenuScene>(); }
  MainMenuScene() = default;
  bool init();

  void placeClouds();
  void placeRocks();
  // Keeps the title clear of the top row of buttons on short screens.
  void fitTitles();
  static bool checkTouchLocation(const zx::Touch& touch, zx::Vec2 centre, const zx::Sprite* sprite);
  static void buttonTouchBegan(zx::Sprite* sprite);
  static void buttonTouchEnd(zx::Sprite* sprite);

  bool onTouchBegan(zx::Touch& touch);
  void onTouchEnded(zx::Touch& touch);
  void onKeyPressed(zx::KeyCode key);
  // The first-start sign-in, while the flag is set.
  void update(float dt) override;

  // Counts the time without input; opens the demo when it is up.
  void attractUpdate(float dt);

  // The first button (in hit-test order) under p, or BUTTON_COUNT.
  Button buttonAt(const zx::Touch& touch) const;
  void openButton(Button b);

  zx::Size visibleSize;
  zx::Vec2 origin;
  zx::Ptr<zx::Sprite> title1;
  zx::Ptr<zx::Sprite> title2;
  std::array<zx::Ptr<zx::Sprite>, BUTTON_COUNT> buttons;  // backgrounds, icon as child
  std::array<zx::Vec2, BUTTON_COUNT> centres;
  ui::FocusRing* focus = nullptr;
  zx::SettingsStore* store = nullptr;
  bool firstStart = false;
  // Seconds since the last touch or key (none counted while a touch is held,
  // the achievements view is open or a transition runs).
  double idleSeconds = 0;
  bool touchHeld = false;
  std::array<zx::Ptr<zx::Sprite>, 12> rocks;
  std::array<zx::Ptr<zx::Sprite>, 12> clouds;
};
