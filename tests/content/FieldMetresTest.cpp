// The same game on every screen shape: the field the game makes is one lane
// of 11.25 m high, and the built art of each shape's class gives a rock and a
// copter the same size in metres there.
#include <gtest/gtest.h>

#include "ClassAssets.h"
#include "app/ResolutionClass.h"
#include "engine/Director.h"
#include "obstacles/PlayFieldGeometry.h"

using namespace zxcontent;

namespace {

double frameSize(const ClassFrames& frames, const std::string& name, bool height) {
  auto it = frames.frames.find(name);
  if (it == frames.frames.end()) return 0;
  return height ? it->second.frame.sourceH : it->second.frame.sourceW;
}

TEST(FieldMetres, RocksCoptersAndLanesMeasureTheSameOnEveryShape) {
  struct Shape {
    const char* name;
    int w, h;
  } shapes[] = {{"16:9", 1920, 1080},
                {"4:3", 1024, 768},
                {"21:9", 2520, 1080},
                {"5:4", 1280, 1024},
                {"16:10", 1920, 1200}};
  // Metres, from the class-1 art at 128 units a metre.
  constexpr double kLane = 11.25, kRockW = 2.44, kRockH = 2.25, kCopterW = 3.375, kCopterH = 2.06;
  for (const auto& s : shapes) {
    SCOPED_TRACE(s.name);
    const ResolutionClass rc = pickResolutionClass(s.w, s.h);
    auto& d = zx::Director::getInstance();
    d.setFrameSize(float(s.w), float(s.h));
    d.setDesignResolutionSize(rc.designWidth, rc.designHeight, zx::ResolutionPolicy::NO_BORDER);
    const PlayFieldGeometry field = PlayFieldGeometry::current();
    const ClassFrames frames = loadClassFrames(layoutOf(rc.id));
    ASSERT_TRUE(frames.problems.empty());
    const double ptm = field.ptm;
    EXPECT_NEAR(field.size.height / ptm, kLane, 0.01) << "lane height";
    EXPECT_NEAR(frameSize(frames, "norrock.png", false) / ptm, kRockW, 0.02) << "rock width";
    EXPECT_NEAR(frameSize(frames, "norrock.png", true) / ptm, kRockH, 0.02) << "rock height";
    EXPECT_NEAR(frameSize(frames, "copter11.png", false) / ptm, kCopterW, 0.02) << "copter width";
    EXPECT_NEAR(frameSize(frames, "copter11.png", true) / ptm, kCopterH, 0.02) << "copter height";
  }
}

}  // namespace
