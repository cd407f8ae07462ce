// The software renderer's fast paths (kept stretched copies, opaque rows as
// plain copies, see-through boxes blended straight into the pixels) give the
// very pixels of the renderer's own path: the same scene drawn both ways is
// compared pixel for pixel, and the direct blend is checked against the
// renderer's own blended fill channel by channel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/Layer.h"
#include "engine/SdlRenderDevice.h"
#include "engine/SoftwareCopyCache.h"
#include "engine/SoftwareFill.h"
#include "engine/Sprite.h"

using namespace zx;
using zxtest::describe;
using zxtest::pixelAt;

namespace {

constexpr int kW = 160, kH = 120;

// 40x32: the top 6 rows fade in (alpha 0..250), then 20 opaque rows of a
// colour ramp, a row with one see-through pixel, 3 more opaque rows (too
// few to copy on their own), and a clear bottom row.
Image picture() {
  Image img = zxtest::OffscreenTest::solid(40, 32, Color4B(0, 0, 0, 0));
  for (int y = 0; y < 31; ++y)
    for (int x = 0; x < 40; ++x) {
      const auto a = uint8_t(y < 6 ? y * 50 : 255);
      zxtest::OffscreenTest::setPixel(img, x, y,
                                      Color4B(uint8_t(x * 6), uint8_t(y * 8), uint8_t(200 - x * 3), a));
    }
  zxtest::OffscreenTest::setPixel(img, 17, 26, Color4B(90, 90, 90, 100));
  return img;
}

struct Placement {
  const char* name;
  float x, y, scaleX, scaleY, degrees;
  Color3B tint;
  uint8_t opacity;
  const char* file = "picture.png";
};

// Each kind of copy the game makes: scaled and not, cut by the screen's
// edges, tinted, see-through, turned (which the fast paths leave alone).
const Placement kPlacements[] = {
    {"unscaled", 30, 30, 1, 1, 0, Color3B(255, 255, 255), 255},
    {"scaled down", 90, 40, 0.75f, 0.75f, 0, Color3B(255, 255, 255), 255},
    {"scaled up, uneven", 120, 80, 1.6f, 1.3f, 0, Color3B(255, 255, 255), 255},
    {"cut by the left and top edges", 4, 116, 1.5f, 1.5f, 0, Color3B(255, 255, 255), 255},
    {"cut by the right edge, unscaled", 150, 60, 1, 1, 0, Color3B(255, 255, 255), 255},
    {"tinted", 60, 90, 0.9f, 0.9f, 0, Color3B(255, 128, 40), 255},
    {"see-through, scaled", 100, 70, 1.2f, 1.2f, 0, Color3B(255, 255, 255), 128},
    {"wholly opaque, scaled", 20, 90, 0.7f, 0.7f, 0, Color3B(255, 255, 255), 255, "opaque.png"},
    {"wholly opaque, see-through", 140, 100, 0.7f, 0.7f, 0, Color3B(255, 255, 255), 150, "opaque.png"},
    // From a texture of its own, so its copy is made as it is drawn.
    {"see-through, unscaled, alone", 40, 60, 1, 1, 0, Color3B(200, 255, 255), 77, "alone.png"},
    {"turned", 70, 30, 1, 1, 30, Color3B(255, 255, 255), 255},
    {"quarter turned", 130, 20, 0.8f, 0.8f, 90, Color3B(255, 255, 255), 255},
};

class FastPathTest : public zxtest::OffscreenTest {
 protected:
  SdlRenderDevice& device() { return dynamic_cast<SdlRenderDevice&>(platform->renderDevice()); }

  // The scene over a backdrop that is not flat, so every blend shows:
  // each placement, a see-through shade over the whole screen and one cut
  // by the bottom edge. Drawn until copies are made and then used once
  // more, and every frame must match.
  std::vector<Image> draw(bool fast) {
    openSurface(kW, kH);
    device().useFastPaths(fast);
    auto backdrop = LayerGradient::create(Color4B(20, 200, 60, 255), Color4B(250, 30, 180, 255));
    scene->addChild(backdrop);
    for (const Placement& p : kPlacements) {
      auto s = Sprite::create(p.file);
      s->setPosition(Vec2(p.x, p.y));
      s->setScaleX(p.scaleX);
      s->setScaleY(p.scaleY);
      s->setRotation(p.degrees);
      s->setColor(p.tint);
      s->setOpacity(p.opacity);
      scene->addChild(s);
    }
    scene->addChild(LayerColor::create(Color4B(10, 20, 250, 90)));
    auto low = LayerColor::create(Color4B(255, 255, 0, 201), 70, 30);
    low->setPosition(Vec2(50, -10));
    scene->addChild(low);
    std::vector<Image> frames;
    for (uint64_t i = 0; i <= SoftwareCopyCache::kSteadyFrames; ++i) frames.push_back(render());
    return frames;
  }
};

TEST_F(FastPathTest, TheSceneDrawnBothWaysHasTheSamePixels) {
  writePng("picture.png", picture());
  writePng("alone.png", picture());
  Image opaque = picture();
  for (size_t i = 3; i < opaque.rgba.size(); i += 4) opaque.rgba[i] = 255;
  writePng("opaque.png", opaque);
  const std::vector<Image> general = draw(false);
  TearDown();
  SetUp();
  const std::vector<Image> fast = draw(true);
  // The fast paths were taken: copies are kept.
  ASSERT_NE(device().copyCache(), nullptr);
  EXPECT_GT(device().copyCache()->copiesKept(), 0u);
  ASSERT_EQ(general.size(), fast.size());
  for (size_t frame = 0; frame < fast.size(); ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame + 1));
    ASSERT_EQ(general[frame].width, fast[frame].width);
    ASSERT_EQ(general[frame].height, fast[frame].height);
    int differing = 0;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const Color4B a = pixelAt(general[frame], x, y), b = pixelAt(fast[frame], x, y);
        if (a == b) continue;
        if (++differing <= 5)
          ADD_FAILURE() << "at " << x << "," << y << ": " << describe(a) << " vs " << describe(b);
      }
    EXPECT_EQ(differing, 0);
  }
}

TEST_F(FastPathTest, KeptCopiesGoWithTheirTextureAndWhenIdle) {
  writePng("picture.png", picture());
  openSurface(kW, kH);
  auto s = Sprite::create("picture.png");
  s->setPosition(Vec2(80, 60));
  s->setScale(0.75f);
  scene->addChild(s);
  for (uint64_t i = 1; i < SoftwareCopyCache::kSteadyFrames; ++i) render();
  EXPECT_EQ(device().copyCache()->copiesKept(), 0u);  // not kept yet
  render();
  EXPECT_EQ(device().copyCache()->copiesKept(), 1u);
  EXPECT_GT(device().copyCache()->bytesKept(), 0u);
  // A picture whose size changes every other frame is never kept.
  for (int i = 0; i < 10; ++i) {
    s->setScale(0.5f + 0.05f * float(i / 2));
    render();
  }
  EXPECT_EQ(device().copyCache()->copiesKept(), 1u);
  s->setVisible(false);
  for (uint64_t i = 0; i <= SoftwareCopyCache::kIdleFrames; ++i) render();
  EXPECT_EQ(device().copyCache()->copiesKept(), 0u);
  EXPECT_EQ(device().copyCache()->bytesKept(), 0u);
  // Released textures take their copies along.
  s->setVisible(true);
  s->setScale(0.75f);
  for (uint64_t i = 0; i < SoftwareCopyCache::kSteadyFrames; ++i) render();
  EXPECT_EQ(device().copyCache()->copiesKept(), 1u);
  s->removeFromParent();
  s.reset();
  TextureCache::getInstance().removeAll();
  EXPECT_EQ(device().copyCache()->copiesKept(), 0u);
}

TEST(BlendFillTest, MatchesTheRenderersOwnBlendInEveryChannel) {
  // A surface of every level in each channel (and in alpha), 37 pixels wide
  // so rows end off the four-pixel stride.
  constexpr int w = 37, h = 28;
  struct Case {
    Color4B colour;
    int x0, y0, x1, y1;
  };
  const Case cases[] = {
      {Color4B(255, 255, 255, 1), 0, 0, w, h},  {Color4B(0, 0, 0, 254), 0, 0, w, h},
      {Color4B(10, 20, 250, 90), 0, 0, w, h},   {Color4B(255, 0, 128, 128), 3, 2, 30, 20},
      {Color4B(77, 200, 13, 201), 1, 5, 2, 6},  {Color4B(128, 128, 128, 255), 0, 0, w, h},
      {Color4B(200, 100, 50, 17), 5, 0, 36, h},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(describe(c.colour));
    SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* theirs = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(ours && theirs);
    for (SDL_Surface* s : {ours, theirs})
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const uint32_t v = uint32_t(y * w + x) * 7919u;
          static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = v ^ (v << 13);
        }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(theirs);
    ASSERT_NE(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
    const SDL_Rect box{c.x0, c.y0, c.x1 - c.x0, c.y1 - c.y0};
    SDL_RenderFillRect(r, &box);
    SDL_RenderFlush(r);
    blendFillArgb(static_cast<uint32_t*>(ours->pixels), ours->pitch / 4, c.x0, c.y0, c.x1, c.y1, c.colour);
    int differing = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t a = static_cast<uint32_t*>(ours->pixels)[y * (ours->pitch / 4) + x];
        const uint32_t b = static_cast<uint32_t*>(theirs->pixels)[y * (theirs->pitch / 4) + x];
        if (a != b && ++differing <= 3)
          ADD_FAILURE() << "at " << x << "," << y << std::hex << ": " << a << " vs " << b;
      }
    EXPECT_EQ(differing, 0);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(ours);
    SDL_FreeSurface(theirs);
  }
}

}  // namespace
