// Offscreen rendering for the render and app tests: a headless surface with
// the real software renderer, a private asset folder for fixtures, and
// pixel helpers.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Format.h"
#include "engine/HeadlessPlatform.h"
#include "engine/ImageIO.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "tests/support/TempDir.h"

namespace zxtest {

inline zx::Color4B pixelAt(const zx::Image& img, int x, int y) {
  const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
  return zx::Color4B(p[0], p[1], p[2], p[3]);
}

// Colours in fixtures are pure, so a render matches them within a little
// filtering noise.
inline bool near(zx::Color4B a, zx::Color4B b, int tol = 8) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

inline std::string describe(zx::Color4B c) {
  return zx::formatString("(%d,%d,%d,%d)", c.r, c.g, c.b, c.a);
}

class OffscreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zx::Director::getInstance().reset();
    zx::SpriteFrameCache::getInstance().removeAll();
    zx::TextureCache::getInstance().removeAll();
    zx::FileUtils::getInstance().setAssetRoot(dir.string());
    zx::FileUtils::getInstance().setSearchPaths({});
  }

  void TearDown() override {
    scene.reset();
    zx::Director::getInstance().reset();
    zx::SpriteFrameCache::getInstance().removeAll();
    zx::TextureCache::getInstance().removeAll();
    renderer.reset();
    platform.reset();
    zx::FileUtils::getInstance().setAssetRoot(ZX_ASSET_DIR);
  }

  // A w x h pixel surface with the design canvas the same size (1 unit = 1 px)
  // and a running empty scene.
  void openSurface(int w, int h) {
    platform = std::make_unique<zx::HeadlessPlatform>();
    ASSERT_TRUE(platform->init(w, h));
    renderer = std::make_unique<zx::Renderer>(&platform->renderDevice());
    zx::Director& d = zx::Director::getInstance();
    d.setRenderer(renderer.get());
    d.setFrameSize(float(w), float(h));
    d.setDesignResolutionSize(float(w), float(h), zx::ResolutionPolicy::NO_BORDER);
    scene = zx::Scene::create();
    d.runWithScene(scene);
  }

  zx::Image render() {
    zx::Director::getInstance().drawFrame(1.0f / 60.0f, true);
    zx::Image img;
    EXPECT_TRUE(platform->renderDevice().readPixels(img));
    return img;
  }

  void writeText(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
  }

  void writePng(const std::string& name, const zx::Image& img) {
    ASSERT_TRUE(zx::savePng(img, (dir / name).string()));
  }

  // Also used by plain tests.
 public:
  static zx::Image solid(int w, int h, zx::Color4B c) {
    zx::Image img;
    img.width = w;
    img.height = h;
    img.rgba.resize(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
      img.rgba[i] = c.r;
      img.rgba[i + 1] = c.g;
      img.rgba[i + 2] = c.b;
      img.rgba[i + 3] = c.a;
    }
    return img;
  }

  static void setPixel(zx::Image& img, int x, int y, zx::Color4B c) {
    uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
  }

 protected:
  zxtest::TempDir assetDir;
  const std::filesystem::path dir = assetDir.path;
  std::unique_ptr<zx::HeadlessPlatform> platform;
  std::unique_ptr<zx::Renderer> renderer;
  zx::Ptr<zx::Scene> scene;
};

}  // namespace zxtest
