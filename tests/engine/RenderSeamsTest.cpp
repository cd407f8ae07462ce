// Large sprites on the software renderer: a frame of one colour, cut from a
// sheet whose other texels differ, must cover its whole area in exactly that
// colour (no hairline gaps, nothing sampled from beside the frame) however it
// is scaled, turned or mirrored; turned pictures keep their orientation; and
// sprites laid edge to edge must meet.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "RenderTestSupport.h"
#include "engine/Sprite.h"

using namespace zx;
using zxtest::pixelAt;

namespace {

const Color4B kFill(40, 160, 90, 255), kAround(255, 255, 255, 255), kClear(0, 0, 0, 255);
constexpr int kW = 640, kH = 480;

bool exact(Color4B a, Color4B b, int tol = 2) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// How far a pixel centre lies inside the quad (negative: outside), in pixels.
float depthInside(const Vec2 q[4], Vec2 p) {
  float d = 1e30f;
  float turn = 0;  // winding of the corners on screen
  for (int i = 0; i < 4; ++i) {
    Vec2 a = q[i], b = q[(i + 1) % 4], c = q[(i + 2) % 4];
    turn += (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
  }
  for (int i = 0; i < 4; ++i) {
    Vec2 a = q[i], b = q[(i + 1) % 4];
    float ex = b.x - a.x, ey = b.y - a.y, len = std::sqrt(ex * ex + ey * ey);
    float cross = (ex * (p.y - a.y) - ey * (p.x - a.x)) / len;
    d = std::min(d, turn > 0 ? cross : -cross);
  }
  return d;
}

enum class Source { WHOLE_IMAGE, SHEET_FRAME, TURNED_FRAME };

struct SeamCase {
  const char* name;
  Source source;
  float scaleX, scaleY, degrees;
  bool flipX, flipY;
  float x, y;  // position, fractional on purpose
};
void PrintTo(const SeamCase& c, std::ostream* os) {
  *os << c.name;
}

class SeamTest : public zxtest::OffscreenTest, public ::testing::WithParamInterface<SeamCase> {
 protected:
  // "whole.png" is 300x300 of the fill colour. "sheet.png" is 64x64 of
  // white with a 30x20 block of fill at (17, 2), and the same block stored
  // turned (20x30) at (5, 30).
  void writeImages() {
    writePng("whole.png", solid(300, 300, kFill));
    Image tex = solid(64, 64, kAround);
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 30; ++x) setPixel(tex, 17 + x, 2 + y, kFill);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 20; ++x) setPixel(tex, 5 + x, 30 + y, kFill);
    writePng("sheet.png", tex);
  }

  Ptr<Sprite> makeSprite(Source source) {
    if (source == Source::WHOLE_IMAGE) return Sprite::create("whole.png");
    if (source == Source::SHEET_FRAME) return Sprite::create("sheet.png", Rect(17, 2, 30, 20));
    auto tex = TextureCache::getInstance().addImage("sheet.png");
    auto f = std::make_shared<SpriteFrame>();
    f->texture = tex;
    f->rect = Rect(5, 30, 30, 20);  // unturned size; stored 20 wide, 30 high
    f->rotated = true;
    f->originalSize = Size(30, 20);
    return Sprite::createWithSpriteFrame(f);
  }

  // Corners on screen (pixels, y down).
  static void screenQuad(const Sprite& s, Vec2 q[4]) {
    const Size c = s.getContentSize();
    const Vec2 local[4] = {{0, 0}, {c.width, 0}, {c.width, c.height}, {0, c.height}};
    for (int i = 0; i < 4; ++i) {
      Vec2 w = s.convertToWorldSpace(local[i]);
      q[i] = Vec2(w.x, float(kH) - w.y);
    }
  }
};

TEST_P(SeamTest, EveryCoveredPixelHasTheFrameColour) {
  const SeamCase& c = GetParam();
  openSurface(kW, kH);
  writeImages();
  auto s = makeSprite(c.source);
  ASSERT_TRUE(s->getSpriteFrame());
  s->setScale(c.scaleX, c.scaleY);
  s->setRotation(c.degrees);
  s->setFlippedX(c.flipX);
  s->setFlippedY(c.flipY);
  s->setPosition(Vec2(c.x, c.y));
  scene->addChild(s);
  Image img = render();
  Vec2 q[4];
  screenQuad(*s, q);

  int inside = 0, wrongInside = 0, wrongOutside = 0;
  std::string first;
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const float d = depthInside(q, Vec2(float(x) + 0.5f, float(y) + 0.5f));
      const Color4B got = pixelAt(img, x, y);
      if (d >= 1.5f) {
        ++inside;
        if (!exact(got, kFill)) {
          if (first.empty())
            first = std::to_string(x) + "," + std::to_string(y) + " " + zxtest::describe(got);
          ++wrongInside;
        }
      } else if (d <= -1.5f && !exact(got, kClear)) {
        ++wrongOutside;
      }
    }
  }
  EXPECT_GT(inside, 20000);
  EXPECT_EQ(wrongInside, 0) << "first wrong pixel inside at " << first;
  EXPECT_EQ(wrongOutside, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Transforms, SeamTest,
    ::testing::Values(
        // Sizes and places where cutting the quad into triangles left gaps.
        SeamCase{"shrunk", Source::WHOLE_IMAGE, 0.759f, 0.759f, 0, false, false, 325.1f, 243.38f},
        SeamCase{"enlarged", Source::WHOLE_IMAGE, 1.536f, 1.536f, 0, false, false, 340.01f, 252.41f},
        SeamCase{"sheetUpright", Source::SHEET_FRAME, 12, 12, 0, false, false, 320.3f, 240.6f},
        SeamCase{"sheetStretched", Source::SHEET_FRAME, 20, 6.5f, 0, false, false, 317.7f, 250.2f},
        SeamCase{"quarterTurn", Source::SHEET_FRAME, 10, 10, 90, false, false, 320.5f, 240.5f},
        SeamCase{"halfTurnMirrored", Source::SHEET_FRAME, 11, 11, 180, true, false, 300.1f, 230.9f},
        SeamCase{"tilted", Source::WHOLE_IMAGE, 1.2f, 1.2f, 30, false, false, 320, 240},
        SeamCase{"tiltedMirrored", Source::SHEET_FRAME, 11, 9, -115, false, true, 330.4f, 236.2f},
        SeamCase{"turnedFrame", Source::TURNED_FRAME, 12, 12, 0, false, false, 320.3f, 240.6f},
        SeamCase{"turnedFrameTilted", Source::TURNED_FRAME, 10, 10, 47, true, false, 320, 240}),
    [](const ::testing::TestParamInfo<SeamCase>& i) { return std::string(i.param.name); });

// A picture of four coloured quarters, turned to any angle (also when the
// frame is stored turned in its sheet) and mirrored: each quarter lands
// where the sprite's transform puts it.
struct TurnCase {
  const char* name;
  bool storedTurned;
  float degrees;
  bool flipX, flipY;
};
void PrintTo(const TurnCase& c, std::ostream* os) {
  *os << c.name;
}

class TurnTest : public zxtest::OffscreenTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnTest, QuartersLandWhereTheTransformPutsThem) {
  const TurnCase& c = GetParam();
  const Color4B ul(255, 0, 0, 255), ur(0, 255, 0, 255), ll(0, 0, 255, 255), lr(255, 255, 255, 255);
  constexpr int pw = 40, ph = 30;          // the picture
  auto colourAt = [&](int col, int row) {  // row 0 at the top
    return row < ph / 2 ? (col < pw / 2 ? ul : ur) : (col < pw / 2 ? ll : lr);
  };
  openSurface(kW, kH);
  Ptr<Sprite> s;
  if (!c.storedTurned) {
    Image img = solid(pw, ph, kAround);
    for (int y = 0; y < ph; ++y)
      for (int x = 0; x < pw; ++x) setPixel(img, x, y, colourAt(x, y));
    writePng("quarters.png", img);
    s = Sprite::create("quarters.png");
  } else {
    // Stored turned clockwise: stored (xs, ys) is picture column ys, row ph - 1 - xs.
    Image img = solid(ph, pw, kAround);
    for (int ys = 0; ys < pw; ++ys)
      for (int xs = 0; xs < ph; ++xs) setPixel(img, xs, ys, colourAt(ys, ph - 1 - xs));
    writePng("quarters.png", img);
    auto f = std::make_shared<SpriteFrame>();
    f->texture = TextureCache::getInstance().addImage("quarters.png");
    f->rect = Rect(0, 0, float(pw), float(ph));
    f->rotated = true;
    f->originalSize = Size(float(pw), float(ph));
    s = Sprite::createWithSpriteFrame(f);
  }
  s->setScale(6);
  s->setRotation(c.degrees);
  s->setFlippedX(c.flipX);
  s->setFlippedY(c.flipY);
  s->setPosition(Vec2(320.4f, 239.7f));
  scene->addChild(s);
  Image img = render();
  // Quarter centres in content space (y up) and the picture quarter each shows.
  const struct { float fx, fy; } probes[] = {{0.25f, 0.75f}, {0.75f, 0.75f}, {0.25f, 0.25f}, {0.75f, 0.25f}};
  for (const auto& p : probes) {
    const bool left = (p.fx < 0.5f) != c.flipX, upper = (p.fy > 0.5f) != c.flipY;
    const Color4B want = colourAt(left ? 0 : pw - 1, upper ? 0 : ph - 1);
    const Vec2 w = s->convertToWorldSpace(Vec2(p.fx * pw, p.fy * ph));
    const Color4B got = pixelAt(img, int(w.x), kH - 1 - int(w.y));
    EXPECT_TRUE(exact(got, want, 6)) << c.name << " at content " << p.fx << "," << p.fy << " got "
                                     << zxtest::describe(got) << " want " << zxtest::describe(want);
  }
}

INSTANTIATE_TEST_SUITE_P(Angles, TurnTest,
                         ::testing::Values(TurnCase{"tilted", false, 30, false, false},
                                           TurnCase{"tiltedBack", false, -20, false, false},
                                           TurnCase{"tiltedMirrored", false, 200, true, false},
                                           TurnCase{"tiltedUpsideDown", false, 75, false, true},
                                           TurnCase{"quarterTurnMirroredBoth", false, 270, true, true},
                                           TurnCase{"storedTurnedTilted", true, 33, false, false},
                                           TurnCase{"storedTurnedMirrored", true, 140, true, false}),
                         [](const ::testing::TestParamInfo<TurnCase>& i) {
                           return std::string(i.param.name);
                         });

// Backdrop tiles at fractional positions: the row across the joint is
// unbroken fill, with no pixel drawn twice (which would show with opacity).
TEST_F(SeamTest, NeighbouringSpritesMeetWithoutGapOrOverlap) {
  openSurface(kW, kH);
  writeImages();
  const float scale = 7.39f, width = 30 * scale;
  const float left = 91.6f;
  for (int i = 0; i < 2; ++i) {
    auto s = makeSprite(Source::SHEET_FRAME);
    s->setScale(scale);
    s->setOpacity(uint8_t(128));
    s->setPosition(Vec2(left + width * (float(i) + 0.5f), 240.0f));
    scene->addChild(s);
  }
  Image img = render();
  const Color4B once = pixelAt(img, int(left + width * 0.5f), 240);
  ASSERT_GT(once.g, 40);
  for (int x = int(left) + 3; x < int(left + 2 * width) - 3; ++x)
    ASSERT_TRUE(exact(pixelAt(img, x, 240), once))
        << "x " << x << " " << zxtest::describe(pixelAt(img, x, 240));
}

}  // namespace
