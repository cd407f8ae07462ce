// A plain screen with its title and a home button, standing in for a menu
// screen that is not built yet, so that no menu button is dead.
#pragma once

#include <string>

#include "engine/Input.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"

class PlaceholderScreen : public zx::LayerGradient {
 public:
  // `title` is shown, `screenName` goes to the trace and analytics, `back`
  // is the slide used when home returns to the menu.
  static zx::Ptr<zx::Scene> createScene(const std::string& title, const std::string& screenName,
                                        zx::TransitionKind back);
  static zx::Ptr<PlaceholderScreen> create(const std::string& title, zx::TransitionKind back) {
    return zx::createInitialized<PlaceholderScreen>(title, back);
  }
  PlaceholderScreen() = default;
  bool init(const std::string& title, zx::TransitionKind back);

  // Adds "store", "settings", "stats" and "credits" to the scene registry
  // unless a real screen has taken the name already.
  static void registerScenes();
  // The placeholder for one of those names, or null for any other name.
  static zx::Ptr<zx::Scene> createFor(const std::string& name);

  bool onTouchBegan(zx::Touch& touch);
  void onTouchEnded(zx::Touch& touch);
  void onKeyPressed(zx::KeyCode key);
  void goHome();

  zx::Size visibleSize;
  zx::Vec2 origin;
  zx::Ptr<zx::Sprite> homeButton;
  zx::Vec2 homeCentre;
  bool homePressed = false;
  zx::TransitionKind backTransition = zx::TransitionKind::SLIDE_IN_RIGHT;
};
