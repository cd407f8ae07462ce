// A render device that draws nothing and counts what it was asked to do:
// benchmarks and tests that care about draw calls, not pixels.
#pragma once

#include <cstdint>

#include "engine/Renderer.h"

namespace zx {

// Registers itself on construction and unregisters on destruction, and turns the drawing calls
// into changes of public counters that a caller reads directly. Nothing here resets them, so they
// run on from frame to frame.
class NullRenderDevice : public RenderDevice {
 public:
  NullRenderDevice(int widthPx = 1280, int heightPx = 720) : width_(widthPx), height_(heightPx) {
    registerRenderDevice(this);
  }
  ~NullRenderDevice() override { unregisterRenderDevice(this); }

  uint32_t createTexture(const Image& image) override {
    if (image.width <= 0 || image.height <= 0) return 0;
    ++texturesCreated;
    ++liveTextures;
    // Handles start at 1, because 0 is the failure result and also means untextured.
    return nextHandle_++;
  }
  void destroyTexture(uint32_t handle) override {
    if (handle) --liveTextures;
  }
  void clear(Color4B) override { ++clears; }
  void submit(uint32_t texture, const Vertex*, int count) override {
    ++drawCalls;
    vertices += count;
    lastTexture = texture;
  }
  void present() override { ++presents; }
  bool readPixels(Image& out) override {
    out.width = width_;
    out.height = height_;
    // Four zero bytes per pixel; at 1280 x 720 that is 3,686,400 bytes. The casts make the product
    // size_t arithmetic, not int.
    out.rgba.assign(size_t(width_) * size_t(height_) * 4, 0);
    return true;
  }
  int pixelWidth() const override { return width_; }
  int pixelHeight() const override { return height_; }

  int texturesCreated = 0;
  int liveTextures = 0;
  int64_t drawCalls = 0;
  int64_t vertices = 0;
  int clears = 0;
  int presents = 0;
  uint32_t lastTexture = 0;

 private:
  int width_;
  int height_;
  uint32_t nextHandle_ = 1;
};

}  // namespace zx
