// Set-up for the obstacle and run-rule tests: a 480x320 screen (24 pixels a metre),
// a private asset folder with small outline and pattern files, stand-in sheet
// frames of known sizes, a throw-away profile, a layer and a physics world
// with no gravity that the object pool builds into.
#pragma once

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/SoundManager.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ImageIO.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "obstacles/B2dShapeParser.h"
#include "obstacles/BaseRock.h"
#include "obstacles/GiganticRock.h"
#include "obstacles/GravityRock.h"
#include "obstacles/NormalRock.h"
#include "obstacles/ObjectPool.h"
#include "obstacles/SpinnerRock.h"
#include "obstacles/VolcanoRock.h"
#include "tests/support/TempDir.h"

namespace obstest {

// A 16:9 screen: the field is the visible area, one to one.
constexpr float W = 480, H = 270, PTM = 24;

inline void fakeFrame(const std::string& name, float w, float h) {
  auto f = std::make_shared<zx::SpriteFrame>();
  f->texture = std::make_shared<zx::Texture>(int(w), int(h), 0);
  f->rect = zx::Rect(0, 0, w, h);
  f->originalSize = zx::Size(w, h);
  zx::SpriteFrameCache::getInstance().addSpriteFrame(name, f);
}

inline void writePng(const std::string& path, int w, int h) {
  zx::Image img;
  img.width = w;
  img.height = h;
  img.rgba.assign(size_t(w) * size_t(h) * 4, 200);
  zx::savePng(img, path);
}

// One square outline in the middle of the image, for every body name.
inline std::string shapeFile() {
  const char* names[] = {"rock",         "spinner",      "volcanorock",  "giganticrock",
                         "groundrocks1", "groundrocks2", "groundrocks3", "groundrocks4",
                         "groundrock",   "groundrock1",  "groundrock2"};
  std::string s = "{\"rigidBodies\":[";
  bool first = true;
  for (const char* n : names) {
    if (!first) s += ",";
    first = false;
    s += std::string("{\"name\":\"") + n +
         "\",\"origin\":{\"x\":0.5,\"y\":0.5},\"polygons\":[[{\"x\":0.3,\"y\":0.3},{\"x\":0.7,\"y\":0.3},"
         "{\"x\":0.7,\"y\":0.7},{\"x\":0.3,\"y\":0.7}]]}";
  }
  return s + "]}";
}

// Level "easiestnr": four identical patterns, two normal rocks, no power-up.
// Level "mixed": one of each kind (see below for "walls"). Level "gravity": a lone gravity rock.
// Level "overfull": six rocks and no power-up record; "crowded": six rocks
// and then a power-up record.
inline std::string patternFile() {
  std::string easy =
      "[{\"x\":1.0,\"y\":0.5,\"type\":0},{\"x\":0.5,\"y\":0.25,\"type\":0},"
      "{\"x\":0.7,\"y\":0,\"type\":-1}]";
  std::string s = "{\"obstacles\":[{\"level\":\"easiestnr\"";
  for (int i = 0; i < 4; ++i) s += ",\"" + std::to_string(i) + "\":" + easy;
  s += "},{\"level\":\"mixed\",\"0\":[{\"x\":0.1,\"y\":0.5,\"type\":0},{\"x\":0.3,\"y\":0.5,\"type\":1},"
       "{\"x\":0.5,\"y\":0.5,\"type\":2},{\"x\":0.7,\"y\":0.5,\"type\":3},{\"x\":0.9,\"y\":0.5,\"type\":4},"
       "{\"x\":0.4,\"y\":0.8,\"type\":-1}]}";
  s += ",{\"level\":\"overfull\",\"0\":[";
  for (int i = 0; i < 6; ++i)
    s += std::string(i ? "," : "") + "{\"x\":0." + std::to_string(i + 1) + ",\"y\":0.5,\"type\":0}";
  s += "]}";
  s += ",{\"level\":\"crowded\",\"0\":[";
  for (int i = 0; i < 6; ++i)
    s += std::string(i ? "," : "") + "{\"x\":0." + std::to_string(i + 1) + ",\"y\":0.5,\"type\":0}";
  s += ",{\"x\":0.9,\"y\":0.8,\"type\":-1}]}";
  // Level "walls": a low wall and a high one, each a rock at the lane's edge
  // and one further in.
  s += ",{\"level\":\"walls\",\"0\":[{\"x\":0.2,\"y\":0.14,\"type\":0},{\"x\":0.4,\"y\":0.4,\"type\":0},"
       "{\"x\":1.2,\"y\":0.6,\"type\":2},{\"x\":1.4,\"y\":0.86,\"type\":0},{\"x\":0,\"y\":0,\"type\":-1}]}";
  s += ",{\"level\":\"gravity\",\"0\":[{\"x\":0.5,\"y\":0.5,\"type\":1},{\"x\":0,\"y\":0,\"type\":-1}]}";
  return s + "]}";
}

using zxtest::TempDir;

class PlayField : public ::testing::Test {
 protected:
  void SetUp() override {
    zx::setLogSink([](const std::string&) {});  // missing art is expected here
    auto& d = zx::Director::getInstance();
    d.reset();
    d.setFrameSize(W, H);
    d.setDesignResolutionSize(W, H, zx::ResolutionPolicy::NO_BORDER);
    zx::FileUtils::getInstance().setAssetRoot(assets.path);
    zx::FileUtils::getInstance().setSearchPaths({});
    profile.open();
    SoundManager::getInstance()->resetForTests();
    zx::seedRandom(7);

    auto& frames = zx::SpriteFrameCache::getInstance();
    frames.removeAll();
    zx::TextureCache::getInstance().removeAll();
    fakeFrame("norrock.png", 100, 40);
    fakeFrame("spinrock.png", 80, 60);
    fakeFrame("volrock.png", 100, 60);
    fakeFrame("gravfield.png", 200, 180);
    fakeFrame("coin.png", 20, 20);
    fakeFrame("warning.png", 30, 30);
    fakeFrame("grndrock.png", 50, 30);
    for (int i = 1; i <= 7; ++i) fakeFrame("exp" + std::to_string(i) + ".png", 64, 48);
    for (int i = 1; i <= 3; ++i) fakeFrame("fireball" + std::to_string(i) + ".png", 16, 12);
    writePng(assets.path + "/gigrock.png", 300, 200);
    writePng(assets.path + "/dummy.png", 64, 64);
    assets.write("obsshape.json", shapeFile());
    assets.write("obsPattern.json", patternFile());

    resetWorld();
  }

  // A rock from the pool that the test holds, as a pattern would; whatever
  // is still out when the world goes is handed back, so nothing leaks.
  BaseRock* takeRock(int type) {
    BaseRock* rock = ObjectPool::getInstance()->getResource(type);
    if (rock) taken.emplace_back(rock, type);
    return rock;
  }

  // A new empty layer and world, and a pool that builds into them.
  void resetWorld() {
    returnTaken();
    poolBinding.reset();  // the idle objects go with the old world
    layer = zx::Layer::create();
    world = std::make_unique<b2World>(b2Vec2(0, 0));
    poolBinding = std::make_unique<ObjectPool::Binding>(layer.get(), world.get());
  }

  void TearDown() override {
    zx::setLogSink(nullptr);
    returnTaken();
    poolBinding.reset();
    // Documents of the last test must not leak into the next.
    B2dShapeParser::getInstance()->forget();
  }

  // Steps the world as the main loop does.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) world->Step(1.0f / 60.0f, 8, 3);
  }

  TempDir assets;
  zxtest::TempProfile profile;
  zx::Ptr<zx::Layer> layer;
  std::unique_ptr<b2World> world;
  // Declared after the world: the pool lets go of its objects first.
  std::unique_ptr<ObjectPool::Binding> poolBinding;
  std::vector<std::pair<BaseRock*, int>> taken;

 private:
  template <class T>
  static bool holds(const FifoList<T>& list, const BaseRock* rock) {
    for (size_t i = 0; i < list.size(); ++i)
      if (list.at(i) == rock) return true;
    return false;
  }
  static bool idle(const BaseRock* rock) {
    auto* pool = ObjectPool::getInstance();
    return holds(pool->normalRocks, rock) || holds(pool->gravityRocks, rock) ||
           holds(pool->volcanoRocks, rock) || holds(pool->spinnerRocks, rock) ||
           holds(pool->giganticRocks, rock);
  }
  void returnTaken() {
    for (auto& [rock, type] : taken) {
      if (idle(rock)) continue;  // the test gave it back itself
      rock->cleanUp();
      ObjectPool::getInstance()->returnResource(rock, type);
    }
    taken.clear();
  }
};

}  // namespace obstest
