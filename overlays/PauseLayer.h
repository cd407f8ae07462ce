// The panel of a paused run: resume, the music and sound switches that
// change the player's settings on the spot, and home, which ends the run as
// a crash would (records kept) and opens the main menu.
#pragma once

#include "app/FocusRing.h"
#include "engine/Input.h"
#include "engine/Layer.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"

class GameLayer;
class GameOverLayer;

class PauseLayer : public zx::Layer {
 public:
  static zx::Ptr<PauseLayer> create() { return zx::createInitialized<PauseLayer>(); }
  PauseLayer() = default;
  bool init();

  // Shows the switches as the settings stand; silences the rotor when sound is off.
  void checkSound();
  bool onTouchBegan(zx::Touch& touch);
  void onTouchEnded(zx::Touch& touch);
  // The arrows, Enter and Space work the focus while the panel shows.
  void onKeyPressed(zx::KeyCode key);
  // Resume without a touch (the back key): the same steps as press + release.
  void resumeGame();
  // Home: the run ends (records kept) and the main menu opens.
  void leaveRun();

  zx::Size visibleSize;
  zx::Vec2 origin;
  GameLayer* gameLayer = nullptr;
  // Ends the run for home.
  GameOverLayer* resultsPanel = nullptr;
  ui::FocusRing* focus = nullptr;
  zx::SettingsStore* store = nullptr;
  zx::Ptr<zx::Sprite> panelBg;
  zx::Ptr<zx::Sprite> resumeBg;  // the three button backgrounds
  zx::Ptr<zx::Sprite> musicBg;
  zx::Ptr<zx::Sprite> soundBg;
  zx::Ptr<zx::Sprite> homeBg;
  zx::Ptr<zx::Sprite> homeButton;
  zx::Ptr<zx::Sprite> playButton;
  zx::Vec2 resumePosition;
  zx::Size resumeSize;
  zx::Ptr<zx::Sprite> musicButton;
  zx::Ptr<zx::Sprite> soundButton;
  zx::Ptr<zx::Sprite> musicOff;
  zx::Ptr<zx::Sprite> soundOff;
  bool soundOn = false;
  bool musicOn = false;
  bool resumePressed = false;
  bool musicPressed = false;
  bool soundPressed = false;
  bool homePressed = false;
};
