// Content checks for the ground strip "grnd.png" and the ground boulder "grndrock.png":
// where the play field puts them on every screen shape, and what the strip's own pixels
// must look like for two pieces and the stretched soil beneath them to join.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ClassAssets.h"
#include "app/ResolutionClass.h"
#include "engine/Director.h"
#include "engine/ImageIO.h"
#include "obstacles/PlayFieldGeometry.h"

using namespace zxcontent;

namespace {

double frameHeight(const ClassFrames& frames, const std::string& name) {
  auto it = frames.frames.find(name);
  return it == frames.frames.end() ? 0 : it->second.frame.sourceH;
}

struct Screen {
  const char* name;
  double w, h;  // device pixels
};

// The class the start-up picks for a screen of that size, and the play field's
// height there (design units).
int classFor(const Screen& s, double& fieldHeight) {
  const ResolutionClass rc = pickResolutionClass(int(s.w), int(s.h));
  auto& d = zx::Director::getInstance();
  d.setFrameSize(float(s.w), float(s.h));
  d.setDesignResolutionSize(rc.designWidth, rc.designHeight, zx::ResolutionPolicy::NO_BORDER);
  fieldHeight = PlayFieldGeometry::current().size.height;
  return rc.id;
}

}  // namespace

// The play field stands a ground piece's centre at 0.15 of its height, so its top (the
// physics top) is at 0.65 h; the lowest boulders of a cluster rest their bottoms at 0.5 h
// and the cluster's top is 1.55 boulder heights above that. The copter spawns at half
// the field's height and the lowest obstacle lane starts at one field height, its lowest
// rocks (normal or volcano) centred 0.14 field heights into it. The field is its class's
// 16:9 view high on every shape.
TEST(GroundLayout, GroundStandsUnderTheSpawnAndLeavesAFlyableCorridor) {
  const Screen screens[] = {{"16:9", 1920, 1080}, {"16:9 small", 854, 480}, {"16:10", 1920, 1200},
                            {"3:2", 2160, 1440},  {"4:3", 1024, 768},       {"5:4", 1280, 1024},
                            {"18:9", 2160, 1080}, {"21:9", 2520, 1080},     {"2560x1080", 2560, 1080}};
  for (const auto& s : screens) {
    SCOPED_TRACE(s.name);
    double H = 0;
    const auto& l = layoutOf(classFor(s, H));
    ClassFrames frames = loadClassFrames(l);
    auto ground = pngSize(resolve(l, "grnd.png"));
    ASSERT_TRUE(ground);
    const double gh = ground->second, rh = frameHeight(frames, "grndrock.png");
    const double rockHalf =
        0.5 * std::max(frameHeight(frames, "norrock.png"), frameHeight(frames, "volrock.png"));
    double ch = 0;
    for (int m = 1; m <= 5; ++m)
      ch = std::max(ch, frameHeight(frames, "copter" + std::to_string(m) + "1.png"));
    ASSERT_GT(rh, 0);
    ASSERT_GT(ch, 0);
    const double top = 0.65 * gh, clusterTop = 0.5 * gh + 1.55 * rh;

    // the boulders sit on the grass: the lowest ones partly sunk in, the main one of a
    // four-boulder cluster (bottom 0.55 boulder heights above theirs) resting on the top
    const double sunk = top - 0.5 * gh;
    EXPECT_GT(sunk, 0.1 * rh);
    EXPECT_LT(sunk, 0.75 * rh) << "lowest boulders almost buried";
    EXPECT_NEAR(0.5 * gh + 0.55 * rh, top, 0.2 * rh) << "main boulder floats above or sinks into the ground";

    // over a cluster, under the lowest rocks of the first lane, a copter still fits
    EXPECT_GT(1.14 * H - rockHalf - clusterTop, 1.25 * ch) << "corridor over the ground rocks closed";

    // The spawned copter clears the ground by less than its own height: no tall safe
    // corridor under the first lane.
    const double spawnBottom = 0.5 * H - 0.5 * ch;
    EXPECT_GT(spawnBottom, top) << "copter spawns inside the ground";
    EXPECT_LT(spawnBottom - top, ch) << "ground far below the spawn";
  }
}

// The strip's art: grass along the very top (what the copter touches is what it sees),
// the last two rows one plain colour (the game stretches them beneath each piece), and
// the left and right edges alike, with no dark stroke where two pieces meet.
TEST(GroundStrip, PixelsTileAndStretchWithoutASeam) {
  for (int cls : {1, 2, 3}) {
    SCOPED_TRACE("class " + std::to_string(cls));
    const auto& l = layoutOf(cls);
    zx::Image img;
    ASSERT_TRUE(zx::loadImageFile(resolve(l, "grnd.png"), img));
    const int w = img.width, h = img.height;
    auto px = [&](int x, int y) { return &img.rgba[(size_t(y) * w + x) * 4]; };

    // every column turns opaque within the top 0.35 m, and green (grass) there
    const int reach = int(std::ceil(0.35 * l.designW / 20));
    int greenTops = 0;
    for (int x = 0; x < w; ++x) {
      int y = 0;
      while (y < h && px(x, y)[3] < 128) ++y;
      ASSERT_LT(y, reach) << "column " << x << " starts " << y << " px below the physics top";
      const uint8_t* p = px(x, std::min(h - 1, y + 2));
      if (p[1] > p[0] && p[1] > p[2]) ++greenTops;
    }
    EXPECT_GT(greenTops, 0.9 * w) << "no grass lip along the top";

    // the bottom two rows: opaque and all the same colour
    for (int y : {h - 2, h - 1})
      for (int x = 0; x < w; ++x)
        ASSERT_TRUE(std::equal(px(x, y), px(x, y) + 4, px(0, h - 1))) << "row " << y << " column " << x;
    EXPECT_EQ(px(0, h - 1)[3], 255);

    // laid end to end, the last column meets the first: that step must be no larger
    // than the steps between neighbouring columns inside the strip, and neither edge
    // column may be much darker than the columns just inside it
    auto step = [&](int a, int b) {
      double sum = 0;
      for (int y = 0; y < h; ++y)
        for (int c = 0; c < 4; ++c) sum += std::abs(int(px(a, y)[c]) - int(px(b, y)[c]));
      return sum / h;
    };
    double inner = 0;
    for (int x = w / 4; x < w / 4 + 16; ++x) inner = std::max(inner, step(x, x + 1));
    EXPECT_LE(step(w - 1, 0), inner + 8);
    // a dark stroke shows as a run of edge pixels much darker than the ones just inside;
    // the wavy grass outline alone makes a few such rows
    const int allowed = int(std::ceil(16.0 * w / 2560));
    auto luma = [&](int x, int y) { return px(x, y)[0] + px(x, y)[1] + px(x, y)[2]; };
    for (auto [edge, inside] : {std::pair{0, 4}, std::pair{w - 1, w - 5}}) {
      int dark = 0;
      for (int y = 0; y < h; ++y)
        if (px(edge, y)[3] > 128 && luma(edge, y) + 90 < luma(inside, y)) ++dark;
      // below the grass the edge is solid, or the sky shows through between two pieces
      for (int y = reach; y < h; ++y) ASSERT_EQ(px(edge, y)[3], 255) << "column " << edge << " row " << y;
      EXPECT_LE(dark, allowed) << "dark stroke along column " << edge;
    }
  }
}
