/*
 * Shows that a ScreenLayer keeps its place on screen while the camera moves and zooms the rest of
 * the scene. A recording render device stands behind the real renderer and keeps the x range of
 * each triangle, and two colours tell the play field from the overlay.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/ScreenLayer.h"
#include "engine/Camera.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

namespace {

// Keeps the pixel x range of everything drawn, by vertex colour.
class XRangeDevice : public zx::RenderDevice {
 public:
  struct Range {
    zx::Color4B colour;
    float minX, maxX;
  };
  uint32_t createTexture(const zx::Image&) override { return 1; }
  void destroyTexture(uint32_t) override {}
  // Clearing starts the records anew, so span() sees only the latest frame.
  void clear(zx::Color4B) override { ranges.clear(); }
  void submit(uint32_t, const zx::Vertex* v, int n) override {
    // Vertices come in threes, one triangle each; the first vertex's colour stands for the whole
    // triangle.
    for (int i = 0; i < n; i += 3) {
      Range r{v[i].color, v[i].pos.x, v[i].pos.x};
      for (int k = i; k < i + 3; ++k) {
        r.minX = std::min(r.minX, v[k].pos.x);
        r.maxX = std::max(r.maxX, v[k].pos.x);
      }
      ranges.push_back(r);
    }
  }
  void present() override {}
  bool readPixels(zx::Image&) override { return false; }
  int pixelWidth() const override { return 1280; }
  int pixelHeight() const override { return 720; }

  // The x range over all triangles of one colour.
  std::pair<float, float> span(zx::Color4B c) const {
    // With no triangle of that colour the bounds stay crossed, 1e9 and -1e9, which matches no
    // expected range.
    float lo = 1e9f, hi = -1e9f;
    for (const auto& r : ranges)
      if (r.colour == c) lo = std::min(lo, r.minX), hi = std::max(hi, r.maxX);
    return {lo, hi};
  }
  std::vector<Range> ranges;
};

TEST(ScreenLayer, StaysPutWhileTheCameraScrollsThePlayField) {
  zx::Director& d = zx::Director::getInstance();
  d.reset();
  // Frame, design and device sizes are all 1280 x 720, so one design unit is one pixel and
  // positions can be compared directly.
  d.setFrameSize(1280, 720);
  d.setDesignResolutionSize(1280, 720, zx::ResolutionPolicy::NO_BORDER);
  XRangeDevice device;
  zx::Renderer renderer(&device);
  d.setRenderer(&renderer);

  const zx::Color4B field(200, 0, 0, 255), overlay(0, 0, 200, 255);
  auto scene = zx::Scene::create();
  auto camera = zx::Camera::create();
  scene->addChild(camera);
  auto rock = zx::LayerColor::create(field, 10, 10);
  rock->setPosition(690, 355);
  scene->addChild(rock);
  auto screen = std::make_shared<ScreenLayer>();
  auto toast = zx::LayerColor::create(overlay, 10, 10);
  toast->setPosition(100, 100);
  screen->addChild(toast);
  scene->addChild(screen, 1000);
  d.runWithScene(scene);

  // Moves the view 50 to the right: the rock at 690, 10 wide, lands at 640 to 650, while the
  // overlay stays at 100 to 110.
  camera->setView(50, 0, 0);
  d.drawFrame(1.0f / 60.0f, true);
  EXPECT_EQ(device.span(field), std::make_pair(640.0f, 650.0f)) << "the camera must move the play field";
  EXPECT_EQ(device.span(overlay), std::make_pair(100.0f, 110.0f));

  // Zoomed in, the play field grows about the centre; the overlay does not.
  camera->setView(50, 0, 200);
  d.drawFrame(1.0f / 60.0f, true);
  const auto zoomed = device.span(field);
  // Only growth is asked for, with half a pixel as margin, so the test does not depend on the
  // exact zoom.
  EXPECT_GT(zoomed.second - zoomed.first, 10.5f);
  EXPECT_EQ(device.span(overlay), std::make_pair(100.0f, 110.0f));

  d.reset();
  // The renderer and the device are local to this test, so the shared Director must let go of them
  // before they are destroyed.
  d.setRenderer(nullptr);
}

}  // namespace
