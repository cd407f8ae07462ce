#include <gtest/gtest.h>

#include <cmath>

#include "engine/Layer.h"
#include "flight/MCamera.h"
#include "tests/support/FlightTestSupport.h"

using flighttest::FlightFixture;

namespace {

class CameraTest : public FlightFixture {
 protected:
  void SetUp() override {
    FlightFixture::SetUp();
    layer = zx::Layer::create();
    cam = std::make_unique<MCamera>(layer.get());
  }
  void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) cam->moveTo(offset, dt, copter);
  }
  zx::Ptr<zx::Layer> layer;
  std::unique_ptr<MCamera> cam;
  zx::Vec2 offset{1000, 200};
  zx::Vec2 copter{1300, 740};
};

struct EaseCase {
  const char* what;
  float startT;
  float limit;
  bool easing;
  int frames;
  float expectT;
  bool expectEasing;
};

TEST_F(CameraTest, EasingWalksTowardItsLimitAndBack) {
  const EaseCase cases[] = {
      {"climb held 30 frames", 0, -0.1f, true, 30, -0.06f, true},
      {"climb released after 30 frames", -0.06f, -0.1f, false, 30, 0.0f, false},
      {"dive held 30 frames", 0, 0.1f, true, 30, 0.06f, true},
      {"dive released after 30 frames", 0.06f, 0.1f, false, 30, 0.0f, false},
      {"climb held until one step past the limit", 0, -0.1f, true, 52, -0.102f, false},
      {"dive held until one step past the limit", 0, 0.1f, true, 52, 0.102f, false},
      {"dive right after a climb comes up through 0", -0.04f, 0.1f, true, 20, 0.0f, true},
      {"and goes on to the dive limit", -0.04f, 0.1f, true, 72, 0.102f, false},
      {"fly-in limit", 0, -0.2f, true, 101, -0.201f, false},
      {"after its limit the easing walks home", -0.2f, -0.2f, false, 100, 0.0f, false},
  };
  for (const auto& c : cases) {
    cam->easeT = c.startT;
    cam->easeLimit = c.limit;
    cam->easing = c.easing;
    frames(c.frames);
    EXPECT_NEAR(cam->easeT, c.expectT, 0.0021f) << c.what;
    EXPECT_EQ(cam->easing, c.expectEasing) << c.what;
  }
}

TEST_F(CameraTest, EasingDisplacesTheViewAndRestIsExact) {
  // At rest t jitters by one step below 0 and back, so the view sits a
  // hair away from the copter.
  frames(1);
  EXPECT_FLOAT_EQ(cam->easeT, 0);
  EXPECT_NEAR(cam->viewPosition.x, offset.x * 1.002f - copter.x * 0.002f, 0.01f);
  EXPECT_NEAR(cam->viewPosition.y, offset.y * 1.002f - copter.y * 0.002f, 0.01f);
  // A negative t pushes the view away from the copter on both axes.
  cam->easeT = -0.1f;
  cam->easeLimit = -0.2f;
  cam->easing = true;
  frames(1);
  EXPECT_NEAR(cam->viewPosition.x, offset.x * 1.1f - copter.x * 0.1f, 0.01f);
  EXPECT_NEAR(cam->viewPosition.y, offset.y * 1.1f - copter.y * 0.1f, 0.01f);
  // A positive t: x away from the copter, y toward it.
  cam->easeT = 0.05f;
  cam->easeLimit = 0.1f;
  frames(1);
  EXPECT_NEAR(cam->viewPosition.x, offset.x * 1.05f - copter.x * 0.05f, 0.01f);
  EXPECT_NEAR(cam->viewPosition.y, offset.y * 0.95f + copter.y * 0.05f, 0.01f);
  // The shown view is the eased one when not shaking.
  EXPECT_EQ(cam->shownView, cam->viewPosition);
  EXPECT_EQ(cam->target, copter);
}

TEST_F(CameraTest, ShakeLastsItsDurationAndFreezesTheEasing) {
  cam->shaking = true;
  cam->shakeDuration = 3.0f;
  cam->easeT = -0.05f;
  cam->easing = true;
  cam->easeLimit = -0.1f;
  int shaken = 0;
  // 1/64 s frames add up exactly: 192 of them make 3 s, which is not past it.
  for (int i = 0; i < 400 && cam->shaking; ++i) {
    frames(1, 1.0f / 64);
    ++shaken;
    EXPECT_FLOAT_EQ(cam->easeT, -0.05f);
    EXPECT_GE(cam->shownView.x, offset.x);
    EXPECT_LT(cam->shownView.x, offset.x + cam->noiseX);
    EXPECT_GE(cam->shownView.y, offset.y);
    EXPECT_LT(cam->shownView.y, offset.y + cam->noiseY);
    EXPECT_EQ(cam->viewPosition, offset);
  }
  // The first frame whose summed time passes 3 s is the last shaken one.
  EXPECT_EQ(shaken, 193);
  EXPECT_FLOAT_EQ(cam->shakeDuration, 0);
  EXPECT_FLOAT_EQ(cam->shakeElapsed, 0);

  // Duration 0: shakes until someone switches it off.
  cam->shaking = true;
  frames(1000);
  EXPECT_TRUE(cam->shaking);
  EXPECT_FLOAT_EQ(cam->shakeElapsed, 0);
  EXPECT_FLOAT_EQ(cam->noiseX, 1920 / 100.0f);
  EXPECT_FLOAT_EQ(cam->noiseY, 1080 / 50.0f);
}

TEST_F(CameraTest, ZoomSpringsBackToOne) {
  struct {
    float start;
    int frames;
    float expect;
  } cases[] = {{2.5f, 1, 2.5f - 100.0f / 60},
               {2.5f, 2, 1.0f},
               {2.0f, 1, 1.0f},
               {181, 108, 1.0f},
               {181, 107, 181 - 107 * 100.0f / 60}};
  for (const auto& c : cases) {
    cam->zoom = c.start;
    frames(c.frames);
    EXPECT_NEAR(cam->zoom, c.expect, 0.01f) << c.start << " after " << c.frames;
  }
  // The camera node shows what the camera decided.
  cam->zoom = 50;
  frames(1);
  EXPECT_NEAR(cam->cameraNode->getZoom(), cam->zoom, 1e-4f);
  EXPECT_EQ(cam->cameraNode->getViewPoint(), cam->shownView);
}

}  // namespace
