// The practice flight's course stands its 19 normal rocks at fixed fractions of
// the view (x in view widths, y in view heights), so its gaps grow and shrink
// with the screen's shape while the copters and rocks keep their size in
// metres. Every model must still get through it on every shape from 21:9 to
// 5:4: between the ground-rock clusters below and the low-air-pressure zone
// at four view heights above, climbing or diving at 60 % of its top rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ClassAssets.h"
#include "PatternGeometry.h"
#include "tutorial/TutorialCourse.h"

using namespace zxcontent;

namespace {

// The course as the practice flight lays it out for this view, rock and
// copter: (x in W, y in H).
std::vector<std::pair<double, double>> course(double viewH, double rockH, double copterH) {
  const practice::Course c = practice::practiceCourse(float(viewH), float(rockH), float(copterH));
  std::vector<std::pair<double, double>> rocks;
  for (int i = 0; i < practice::kRockCount; ++i) rocks.push_back({c.x[i], c.y[i]});
  return rocks;
}

double frameSize(const ClassFrames& frames, const std::string& name, bool height) {
  auto it = frames.frames.find(name);
  if (it == frames.frames.end()) return 0;
  return height ? it->second.frame.sourceH : it->second.frame.sourceW;
}

}  // namespace

TEST(PracticeCourse, EveryModelGetsThroughOnEveryScreenShape) {
  const auto& layout = layoutOf(1);
  ClassFrames frames = loadClassFrames(layout);
  ASSERT_TRUE(frames.problems.empty());
  RockSizes sizes;
  sizes.normalW = frameSize(frames, "norrock.png", false);
  sizes.normalH = frameSize(frames, "norrock.png", true);
  ASSERT_GT(sizes.normalW, 0);
  auto ground = pngSize(resolve(layout, "grnd.png"));
  ASSERT_TRUE(ground);
  // A ground piece stands its centre at 0.15 of its height; a cluster's lowest boulders
  // rest their bottoms at its middle and the cluster is 1.55 boulders tall.
  const double floor = 0.5 * ground->second + 1.55 * frameSize(frames, "grndrock.png", true);
  ASSERT_GT(floor, 0.5 * ground->second);

  // Class-1 design units, as the game shows them on each shape (5:4: an 1800-unit view).
  const Screen shapes[] = {
      {"21:9", 2560, 2560.0 * 9 / 21, 0}, {"2:1", 2560, 1280, 0}, {"16:9", 2560, 1440, 0},
      {"16:10", 2304, 1440, 0},           {"4:3", 2560, 1920, 0}, {"5:4", 1800, 1440, 0}};
  for (const Screen& view : shapes) {
    // The flyable band as one tall lane from the cluster tops to four view heights.
    Screen band = view;
    band.h = 4 * view.h - floor;
    const double slope = 0.6 * view.h / band.h;  // 60 % of a view height per view width
    for (int m = 1; m <= 5; ++m) {
      const std::string frame = "copter" + std::to_string(m) + "1.png";
      const Copter copter{frameSize(frames, frame, false), frameSize(frames, frame, true)};
      ASSERT_GT(copter.h, 0) << frame;
      std::vector<PatternRecord> rocks;
      for (auto [x, y] : course(view.h, sizes.normalH, copter.h))
        rocks.push_back({x, (y * view.h - floor) / band.h, 0});
      EXPECT_FALSE(blockedAt(rocks, sizes, band, copter, slope).has_value())
          << "copter" << m << " is stuck in the practice course on " << view.name;
    }
  }
}
