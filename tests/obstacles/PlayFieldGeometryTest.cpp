// The play field on the screen shapes players have: always the reference
// view's height high (a lane is 11.25 m), as wide as the shape shows, drawn at
// the zoom that fills the screen; a metre is the reference width over 20.
#include <gtest/gtest.h>

#include "app/ResolutionClass.h"
#include "engine/Director.h"
#include "obstacles/PlayFieldGeometry.h"

namespace {

// The field the game makes for a device surface of w x h pixels.
PlayFieldGeometry fieldFor(int w, int h) {
  const ResolutionClass rc = pickResolutionClass(w, h);
  auto& d = zx::Director::getInstance();
  d.setFrameSize(float(w), float(h));
  d.setDesignResolutionSize(rc.designWidth, rc.designHeight, zx::ResolutionPolicy::NO_BORDER);
  return PlayFieldGeometry::current();
}

TEST(PlayFieldGeometry, EveryShapeShowsTheSameLaneHeightInMetres) {
  struct Case {
    int w, h;
    float fieldW, fieldH;  // field units
    float zoom;            // screen design units per field unit
    float ptm;             // field units per metre
    float metresAcross;    // what the view shows ahead and behind
  } cases[] = {
      {1920, 1080, 2560, 1440, 1, 128, 20},
      {2560, 1440, 2560, 1440, 1, 128, 20},
      {2520, 1080, 3360, 1440, 0.7619f, 128, 26.25f},  // 21:9: zoomed out, wider
      {1920, 1200, 2304, 1440, 1, 128, 18},
      {1280, 1024, 1800, 1440, 1, 128, 14.06f},
      {1024, 768, 1536, 1152, 1.3333f, 102.4f, 15},  // class 3: zoomed in to 16:9's height
      {2048, 1536, 1536, 1152, 1.3333f, 102.4f, 15},
      // Within a hair of 16:9: one to one, the visible size itself.
      {854, 480, 960, 539.58f, 1, 48, 20},
      {1366, 768, 2560, 1439.3f, 1, 128, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const PlayFieldGeometry f = fieldFor(c.w, c.h);
    EXPECT_NEAR(f.size.width, c.fieldW, 0.1f);
    EXPECT_NEAR(f.size.height, c.fieldH, 0.1f);
    EXPECT_NEAR(f.zoom, c.zoom, 1e-4f);
    EXPECT_FLOAT_EQ(f.ptm, c.ptm);
    EXPECT_NEAR(f.size.height / f.ptm, 11.25f, 0.01f) << "a lane's height in metres";
    EXPECT_NEAR(f.size.width / f.ptm, c.metresAcross, 0.01f);
    // Drawn at its zoom, the field fills the visible area exactly.
    const zx::Size visible = zx::Director::getInstance().getVisibleSize();
    EXPECT_NEAR(f.size.width * f.zoom, visible.width, 0.05f);
    EXPECT_NEAR(f.size.height * f.zoom, visible.height, 0.05f);
  }
}

// The play layer stands so that the field's origin shows at the visible origin;
// a touch there and at the far corner lands on the field's corners.
TEST(PlayFieldGeometry, ScreenPointsAndFieldPointsMeetAtTheCorners) {
  for (auto [w, h] : {std::pair{2520, 1080}, {1024, 768}, {1920, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    const PlayFieldGeometry f = fieldFor(w, h);
    const zx::Vec2 o = zx::Director::getInstance().getVisibleOrigin();
    const zx::Size v = zx::Director::getInstance().getVisibleSize();
    // The layer's transform: scene = zoom * field point + layer position.
    auto onScreen = [&](zx::Vec2 p) { return p * f.zoom + f.layerPosition(); };
    const zx::Vec2 lowerLeft = onScreen(f.origin);
    const zx::Vec2 upperRight = onScreen(f.origin + zx::Vec2(f.size.width, f.size.height));
    EXPECT_NEAR(lowerLeft.x, o.x, 0.05f);
    EXPECT_NEAR(lowerLeft.y, o.y, 0.05f);
    EXPECT_NEAR(upperRight.x, o.x + v.width, 0.05f);
    EXPECT_NEAR(upperRight.y, o.y + v.height, 0.05f);
    const zx::Vec2 back = f.fieldPointAt(o + zx::Vec2(v.width, v.height));
    EXPECT_NEAR(back.x, f.origin.x + f.size.width, 0.05f);
    EXPECT_NEAR(back.y, f.origin.y + f.size.height, 0.05f);
  }
}

}  // namespace
