// Music and sound effects on or off, which side of the screen climbs in
// flight, our own "Reduce flashing" switch (on for a fresh profile) for the
// story scenes and the blinking copter and shield, and the ghost of the best
// run in flight. Music,
// sound and flashing take effect at once; the control layout is written only
// when the player leaves through home (or the back key).
#pragma once

#include "app/Trace.h"
#include "engine/SettingsStore.h"
#include "menus/MenuScreen.h"

class Settings : public MenuScreen {
 public:
  static zx::Ptr<zx::Scene> createScene();
  Settings() = default;
  ~Settings() override;
  bool init();

  // Reads "SOUND", "MUSIC" and "REDUCEFLASHING" and shows them; starts and
  // stops no sound.
  void checkSound();
  // Shows `layout`: 0 climbs on the right, 1 on the left.
  void showLayout();

  zx::Ptr<zx::Sprite> musicButton, soundButton, swapButton, flashButton, ghostButton;
  zx::Ptr<zx::Sprite> leftSign, rightSign;
  zx::Ptr<zx::Sprite> musicIcon, soundIcon, swapIcon, flashIcon;
  zx::Ptr<zx::Sprite> musicOff, soundOff, flashOff, ghostOff;
  // The ghost's switch shows a faint copter; its caption says how it stands.
  zx::Ptr<zx::Sprite> ghostIcon;
  zx::Ptr<zx::Label> flashCaption, ghostCaption;
  zx::SettingsStore* store = nullptr;
  int layout = 0;
  bool soundOn = true, musicOn = true, reduceFlashing = false, ghostOn = true;
  bool soundPressed = false, musicPressed = false, swapPressed = false, flashPressed = false,
       ghostPressed = false;

  // The switches as shown, for the trace.
  void writeTrace(Trace::Writer& w) const;

  bool onTouchBegan(zx::Touch& touch) override;
  void onTouchEnded(zx::Touch& touch) override;
  void goHome() override;
};
