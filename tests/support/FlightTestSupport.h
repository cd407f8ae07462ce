// Set-up for the tests of the flight pieces (copter, camera, shapes, scrolling
// world, play field): a screen of a chosen size, a private
// asset folder with only the files a test writes, stand-in sprite frames of
// known sizes (no art needed) and a throw-away profile.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/SoundManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrame.h"
#include "tests/support/TempDir.h"

namespace flighttest {

inline void setScreen(float w, float h) {
  auto& d = zx::Director::getInstance();
  d.setFrameSize(w, h);
  d.setDesignResolutionSize(w, h, zx::ResolutionPolicy::NO_BORDER);
}

// A frame of the given untrimmed size; enough for sizes and outlines.
inline void fakeFrame(const std::string& name, float w, float h) {
  auto f = std::make_shared<zx::SpriteFrame>();
  f->rect = zx::Rect(0, 0, w, h);
  f->originalSize = zx::Size(w, h);
  zx::SpriteFrameCache::getInstance().addSpriteFrame(name, f);
}

using zxtest::TempDir;

// Screen 1920x1080, an empty asset folder, a fresh profile, silent sound.
class FlightFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    zx::Director::getInstance().reset();
    setScreen(1920, 1080);
    zx::FileUtils::getInstance().setAssetRoot(assets.path);
    zx::FileUtils::getInstance().setSearchPaths({});
    profile.open();
    SoundManager::getInstance()->resetForTests();
    zx::SpriteFrameCache::getInstance().removeAll();
    for (int i = 1; i <= 5; ++i)
      for (int k = 1; k <= 3; ++k)
        fakeFrame("copter" + std::to_string(i) + std::to_string(k) + ".png", 288, 176);
    for (int i = 1; i <= 7; ++i) fakeFrame("exp" + std::to_string(i) + ".png", 384, 384);
  }
  void TearDown() override {
    zx::Director::getInstance().reset();
    zx::SettingsStore::getInstance().close();
    zx::SpriteFrameCache::getInstance().removeAll();
  }
  TempDir assets;
  zxtest::TempProfile profile;
};

// A copter outline of two boxes, in image widths, origin at the centre.
inline const char* kCopJson = R"({"rigidBodies":[{"name":"copter1","origin":{"x":0.5,"y":0.3},
  "polygons":[[{"x":0.1,"y":0.1},{"x":0.9,"y":0.1},{"x":0.9,"y":0.5},{"x":0.1,"y":0.5}],
              [{"x":0.4,"y":0.5},{"x":0.6,"y":0.5},{"x":0.5,"y":0.6}]]}]})";

}  // namespace flighttest
