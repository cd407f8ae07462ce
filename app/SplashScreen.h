// The first screen: the splash image on black for five seconds while the
// sounds preload, then the main menu.
#pragma once

#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "engine/Scene.h"

class SplashScreen : public zx::LayerColor {
 public:
  static constexpr float kSeconds = 5.0f;

  // An empty scene holding one SplashScreen layer.
  static zx::Ptr<zx::Scene> createScene();
  static zx::Ptr<SplashScreen> create() { return zx::createInitialized<SplashScreen>(); }
  void init();

  // Replaces the running scene by the main menu, directly.
  void goToMainMenu(float dt);

  zx::Size visibleSize;
  zx::Vec2 origin;
};
