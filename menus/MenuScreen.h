// What the store, settings, stats and credits screens share: the menu's sky
// with the panel image over it, the home button in the lower-left corner,
// the title, and the way home (the home button or the back key, which is
// Escape on desktop).
#pragma once

#include <string>

#include "app/FocusRing.h"
#include "engine/Input.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"

class MenuScreen : public zx::LayerGradient {
 public:
  static constexpr float kSlideSeconds = 0.25f;

  // A scene holding a new T; the trace names the scene `mainLayerName`.
  template <class T>
  static zx::Ptr<zx::Scene> makeScene(const char* mainLayerName) {
    auto scene = zx::Scene::create();
    scene->setMainLayerName(mainLayerName);
    auto layer = std::make_shared<T>();
    layer->init();
    scene->addChild(layer);
    return scene;
  }

  zx::Size visibleSize;
  zx::Vec2 origin;
  zx::Ptr<zx::Sprite> background;
  zx::Ptr<zx::Sprite> homeButton;  // the "buttonbg.png" behind the icon
  zx::Ptr<zx::Sprite> homeIcon;
  zx::Ptr<zx::Label> titleLabel;
  // The keyboard and controller focus over the screen's buttons.
  ui::FocusRing* focus = nullptr;

  virtual bool onTouchBegan(zx::Touch& touch) = 0;
  virtual void onTouchEnded(zx::Touch&) {}
  // The arrows, Enter and Space work the focus; the back key goes home as
  // the home button does.
  virtual void onKeyPressed(zx::KeyCode key);
  // Leaves for the main menu (each screen saves what it must first).
  virtual void goHome() { openMenu(); }

 protected:
  // Sky, panel, input wiring; `back` is how the menu slides in on leaving.
  void initScreen(zx::TransitionKind back);
  // Both anchored at their lower-left corner on the visible origin.
  void addHomeButton();
  // The screen's title in the heading font at 0.2 H, red with a glow.
  void addTitle(const std::string& text, float yFraction, zx::Color4B glow);
  // Inside the home icon's rectangle from the origin, edges included.
  bool touchesHome(zx::Vec2 p) const;
  // The panel's dark box as it shows, within the view. The image is the
  // whole canvas; the asset build draws the box in at least its middle 0.84
  // of the width and 0.9 of the height.
  zx::Rect panelBox() const;
  // CLICK, then the main menu slides in.
  void openMenu();

  zx::TransitionKind backSlide = zx::TransitionKind::SLIDE_IN_RIGHT;
  bool leaving = false;  // home was taken once; later presses do nothing
};
