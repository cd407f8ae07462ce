// The panel of a paused run: resume, and the music and sound switches that
// change the player's settings on the spot.
#pragma once

#include "engine/Input.h"
#include "engine/Layer.h"
#include "engine/SettingsStore.h"
#include "engine/Sprite.h"

class GameLayer;

class PauseLayer : public zx::Layer {
 public:
  static zx::Ptr<PauseLayer> create() { return zx::createInitialized<PauseLayer>(); }
  PauseLayer() = default;
  bool init();

  // Shows the switches as the settings stand; silences the rotor when sound is off.
  void checkSound();
  bool onTouchBegan(zx::Touch& touch);
  void onTouchEnded(zx::Touch& touch);
  // Resume without a touch (the back key): the same steps as press + release.
  void resumeGame();

  zx::Size visibleSize;
  zx::Vec2 origin;
  GameLayer* gameLayer = nullptr;
  zx::SettingsStore* store = nullptr;
  zx::Ptr<zx::Sprite> panelBg;
  zx::Ptr<zx::Sprite> resumeBg;  // the three button backgrounds
  zx::Ptr<zx::Sprite> musicBg;
  zx::Ptr<zx::Sprite> soundBg;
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
};
