// The first screen: the splash image on black for five seconds, then the
// main menu. It is on screen at once; the sprite sheets, the loose images
// and the sounds load while it shows (the images decode on a thread of
// their own, the rest a little each frame), so the menu opens on a full cache.
// In the browser the files may arrive after the first frame: the loading
// starts once they are in, and the menu waits for it past the five seconds.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/ImagePreloader.h"
#include "engine/Layer.h"
#include "engine/Scene.h"

// The splash picture to read for a screen showing `pixelsPerUnit` device
// pixels per design unit, and the fraction of the full image's size it has;
// `exists` says whether an asset name is there.
struct SplashImage {
  std::string file;
  float fraction = 1.0f;
};
SplashImage splashImageFor(float pixelsPerUnit, const std::function<bool(const std::string&)>& exists);

class SplashScreen : public zx::LayerColor {
 public:
  static constexpr float kSeconds = 5.0f;

  // An empty scene holding one SplashScreen layer.
  static zx::Ptr<zx::Scene> createScene();
  static zx::Ptr<SplashScreen> create() { return zx::createInitialized<SplashScreen>(); }
  void init();

  // Replaces the running scene by the main menu, directly (what has not
  // loaded yet loads first).
  void goToMainMenu(float dt);
  // One frame's share of the loading; true once everything is in.
  bool loadStep();
  void finishLoading();
  bool loaded() const;

  // What loads while the splash shows: this class's sheets, then the sounds,
  // then what the screens do ahead (SceneRegistry::addAhead).
  std::vector<std::string> sheets;
  std::vector<std::string> sounds;
  size_t nextSheet = 0;
  size_t nextSound = 0;
  size_t nextAhead = 0;

  zx::Size visibleSize;
  zx::Vec2 origin;

 private:
  void startPreloadOnceArrived();
  std::vector<std::string> images;  // the sheets' textures and a run's loose pictures
  bool preloadStarted = false;
  zx::ImagePreloader preloader;
};
