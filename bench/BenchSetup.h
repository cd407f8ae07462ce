// What the benchmarks that fly a run set up as the game's start-up would: a
// quiet log, a fresh profile with the practice done and the desktop
// game-services bridge, the screen with its class's sheets; and the play
// field found in the running scene.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/GameServices.h"
#include "app/LocalGameServices.h"
#include "app/ProfileKeys.h"
#include "app/ResolutionClass.h"
#include "autopilot/FindLayer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrame.h"
#include "flight/GameLayer.h"

namespace bench {

// The first five log lines go to stderr; `count` counts them all.
inline void quietLog(long& count) {
  zx::setLogSink([&count](const std::string& line) {
    if (++count <= 5) std::fprintf(stderr, "log: %s\n", line.c_str());
  });
}

// A new profile file (and no log of an old one) in the temporary folder
// `folder`, opened, with the practice flight done; the desktop bridge
// handed down.
inline void freshProfile(const std::string& folder) {
  const std::string dir = std::filesystem::temp_directory_path() / folder;
  std::filesystem::create_directories(dir);
  for (const char* file : {"/profile.db", "/profile.db-wal", "/profile.db-shm"})
    std::filesystem::remove(dir + file);
  zx::SettingsStore::getInstance().open(dir + "/profile.db");
  static LocalGameServices services;  // as the game binary hands it down
  GameServices::setInstance(&services);
  profile::set(profile::TUTORIALCOMPLETED, true);
}

// The director on a screen of `width` x `height` pixels, with the asset
// folder, search paths, design size and sheets of its resolution class.
inline void screen(int width, int height) {
  auto& d = zx::Director::getInstance();
  d.setFrameSize(float(width), float(height));
  const ResolutionClass rc = pickResolutionClass(width, height);
  zx::FileUtils::getInstance().setAssetRoot(ZX_ASSET_DIR);
  zx::FileUtils::getInstance().setSearchPaths(rc.searchPaths);
  d.setDesignResolutionSize(rc.designWidth, rc.designHeight, zx::ResolutionPolicy::NO_BORDER);
  for (const auto& sheet : rc.sheets) zx::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
}

// The play field of the running scene, as the autopilot finds it.
inline GameLayer* findGameLayer(zx::Node* scene) {
  return autopilot::findLayer<GameLayer>(scene, 8);
}

}  // namespace bench
