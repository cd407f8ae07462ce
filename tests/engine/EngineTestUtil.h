// Shared bits for the engine tests: a clean director with a running scene,
// a frame stepper and a device that records what reaches it.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace zxtest {

constexpr float kFrame = 1.0f / 60.0f;

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zx::Director::getInstance().reset();
    scene = zx::Scene::create();
    zx::Director::getInstance().runWithScene(scene);
  }
  void TearDown() override {
    scene.reset();
    zx::Director::getInstance().reset();
  }
  static void frames(int n, float dt = kFrame) {
    for (int i = 0; i < n; ++i) zx::Director::getInstance().drawFrame(dt, false);
  }
  zx::Ptr<zx::Scene> scene;
};

// Keeps every submitted batch, in device pixels.
class RecordingDevice : public zx::RenderDevice {
 public:
  struct Batch {
    uint32_t texture;
    std::vector<zx::Vertex> vertices;
  };
  RecordingDevice(int w, int h) : w_(w), h_(h) {}
  uint32_t createTexture(const zx::Image&) override { return ++next_; }
  void destroyTexture(uint32_t) override {}
  void clear(zx::Color4B) override { batches.clear(); }
  void submit(uint32_t texture, const zx::Vertex* v, int count) override {
    batches.push_back({texture, std::vector<zx::Vertex>(v, v + count)});
  }
  void present() override { ++presents; }
  bool readPixels(zx::Image&) override { return false; }
  int pixelWidth() const override { return w_; }
  int pixelHeight() const override { return h_; }
  std::vector<Batch> batches;
  int presents = 0;

 private:
  int w_, h_;
  uint32_t next_ = 0;
};

}  // namespace zxtest
