#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/Layer.h"
#include "obstacles/BodySprite.h"
#include "obstacles/World.h"
#include "tests/support/FlightTestSupport.h"

using flighttest::FlightFixture;

namespace {

constexpr float W = 1920, H = 1080;

class WorldTest : public FlightFixture {
 protected:
  void SetUp() override {
    FlightFixture::SetUp();
    flighttest::fakeFrame("cloud.png", 448, 224);
    flighttest::fakeFrame("planet.png", 384, 384);
    flighttest::fakeFrame("farnrock.png", 256, 192);
    flighttest::fakeFrame("farvrock.png", 320, 256);
    flighttest::fakeFrame("farsrock.png", 128, 128);
    flighttest::fakeFrame("grndrock.png", 208, 176);
    layer = zx::Layer::create();
    physics = std::make_unique<b2World>(b2Vec2(0, -10));
    world = std::make_unique<World>(layer.get(), physics.get());
  }
  std::vector<zx::Sprite*> parallax() const {
    std::vector<zx::Sprite*> all;
    for (auto* list : {&world->farClouds, &world->clouds, &world->farVRocks})
      for (auto& s : *list) all.push_back(s.get());
    for (auto& s : world->farNRocks) all.push_back(s.get());
    for (auto& s : world->farSRocks) all.push_back(s.get());
    return all;
  }
  zx::Ptr<zx::Layer> layer;
  std::unique_ptr<b2World> physics;
  std::unique_ptr<World> world;
};

TEST_F(WorldTest, ColourThemeCyclesOncePerReset) {
  struct Expect {
    zx::Color4B lowerStart, lowerEnd, upperStart, upperEnd;
  };
  const Expect themes[] = {
      {{80, 171, 249, 255}, {255, 255, 255, 255}, {1, 29, 51, 255}, {80, 171, 249, 255}},
      {{232, 110, 86, 255}, {249, 250, 145, 255}, {160, 24, 4, 255}, {232, 110, 86, 255}},
      {{56, 61, 114, 255}, {182, 184, 234, 255}, {15, 19, 67, 255}, {56, 61, 114, 255}},
  };
  // Construction shows theme 1, then each reset the next: 2, 3, 1.
  const int order[] = {0, 1, 2, 0};
  for (int run = 0; run < 4; ++run) {
    if (run > 0) world->setPos();
    const Expect& e = themes[order[run]];
    for (bg* panel : {&world->bg1, &world->bg2}) {
      EXPECT_EQ(panel->lower->getStartColor(), e.lowerStart) << run;
      EXPECT_EQ(panel->lower->getEndColor(), e.lowerEnd) << run;
      EXPECT_EQ(panel->upper->getStartColor(), e.upperStart) << run;
      EXPECT_EQ(panel->upper->getEndColor(), e.upperEnd) << run;
    }
  }
  world->bg1.selectColor(7);
  EXPECT_EQ(world->bg1.lower->getStartColor(), themes[0].lowerStart);
  // The upper panel sits right on top of the lower one.
  EXPECT_FLOAT_EQ(world->bg1.upper->getPositionY(), 2 * H + 0.5f * 4.5f * H + 0.5f * 1.5f * H);
  EXPECT_FLOAT_EQ(world->bg2.lower->getPositionX(), 0.5f * W + 1.5f * W);
}

// Side by side and stacked, the sky panels are drawn overlapping a little, so
// no slit of black shows where they meet, however far the flight has gone.
TEST_F(WorldTest, SkyPanelsOverlapWhereTheyMeet) {
  for (float pos : {0.0f, 300000.0f}) {
    SCOPED_TRACE(pos);
    world->bg1.setPosition(pos + 0.5f * W, 2 * H);
    world->bg2.setPosition(pos + 2 * W, 2 * H);
    const zx::Rect left = world->bg1.lower->getBoundingBox(), right = world->bg2.lower->getBoundingBox();
    EXPECT_GT(left.getMaxX() - right.getMinX(), 1.0f);
    EXPECT_GT(world->bg1.lower->getBoundingBox().getMaxY() - world->bg1.upper->getBoundingBox().getMinY(),
              1.0f);
    // Placement still goes by the panels' own size.
    EXPECT_FLOAT_EQ(world->bg1.lower->getContentSize().width, 1.5f * W);
  }
}

TEST_F(WorldTest, RecyclingEdgesAreStrict) {
  world->setScrollVec(false);
  const float pos = 2400;
  world->lastPos = zx::Vec2(pos, 0);
  // Every kind exactly on the edge stays; nudged one unit further back it moves.
  world->bg1.lower->setPositionX(pos - 1440);
  world->ground[0]->setPositionX(pos - 960);
  world->ground[1]->setPositionX(pos + 960);
  zx::Sprite* cloud = world->clouds[0].get();
  cloud->setPosition(pos - 224, 2 * H);
  zx::Sprite* rock = world->groundRocksS[0].sprite.get();
  world->groundRockSlots[0] = rock;
  rock->setPositionX(pos - 1.5f * 208);
  world->scrollBg(zx::Vec2(pos, 0));
  EXPECT_FLOAT_EQ(world->bg1.lower->getPositionX(), pos - 1440);
  EXPECT_FLOAT_EQ(world->ground[0]->getPositionX(), pos - 960);
  EXPECT_FLOAT_EQ(cloud->getPositionX(), pos - 224);
  EXPECT_EQ(world->groundRockSlots[0], rock);
  EXPECT_FLOAT_EQ(rock->getPositionX(), pos - 1.5f * 208);

  const float next = pos + 1;
  world->scrollBg(zx::Vec2(next, 0));
  EXPECT_FLOAT_EQ(world->bg1.lower->getPositionX(), world->bg2.lower->getPositionX() + 2880);
  EXPECT_FLOAT_EQ(world->ground[0]->getPositionX(), pos + 960 + W);
  EXPECT_GT(cloud->getPositionX() - 224, next + W);
  EXPECT_GT(world->groundRockSlots[0]->getPositionX(), world->groundRockSlots[3]->getPositionX() + W);
  // The ground body goes with its piece, its top level with the image's top.
  const b2Body* body = world->groundBodies[0];
  const float h = world->ground[0]->getContentSize().height;
  EXPECT_FLOAT_EQ(body->GetPosition().x * world->ptm, pos + 960 + W);
  EXPECT_NEAR((body->GetPosition().y + h / 10 / world->ptm) * world->ptm, 0.65f * h, 1e-2f);
  const b2Filter f = body->GetFixtureList()->GetFilterData();
  EXPECT_EQ(f.categoryBits, 0x0100);
  EXPECT_EQ(f.maskBits, 0x0008);
}

TEST_F(WorldTest, ParallaxDriftAndRecycledSpritesLandAhead) {
  // The first scroll after a reset moves each sprite by its factor times the
  // whole offset.
  const zx::Vec2 first(300, 100);
  zx::Sprite* near = world->clouds[1].get();
  zx::Sprite* far = world->farNRocks[15].get();
  const zx::Vec2 nearAt = near->getPosition(), farAt = far->getPosition();
  world->scrollBg(first);
  EXPECT_NEAR(near->getPositionX(), nearAt.x + 0.3f * 300, 1e-3f);
  EXPECT_NEAR(near->getPositionY(), nearAt.y, 1e-3f);
  EXPECT_NEAR(far->getPositionX(), farAt.x + 0.65f * 300, 1e-3f);
  EXPECT_NEAR(far->getPositionY(), farAt.y + 0.4f * 100, 1e-3f);

  // Fly right for a while; whenever a sprite jumps ahead it lands more than
  // a screen beyond the view's left edge, one to four screens high.
  zx::Vec2 pos = first;
  int recycled = 0;
  for (int frame = 0; frame < 1500; ++frame) {
    std::vector<float> before;
    for (auto* s : parallax()) before.push_back(s->getPositionX());
    pos.x += 60;
    pos.y = 200 * std::sin(frame * 0.01f);
    world->scrollBg(pos);
    auto all = parallax();
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i]->getPositionX() - before[i] > 60) {
        ++recycled;
        const float halfWidth = 0.5f * all[i]->getContentSize().width * all[i]->getScaleX();
        EXPECT_GT(all[i]->getPositionX() - halfWidth, pos.x + W);
        EXPECT_GE(all[i]->getPositionY(), H);
        EXPECT_LT(all[i]->getPositionY(), 4 * H);
      }
    }
    // The view is always covered by sky and ground.
    const float left = std::min(world->bg1.lower->getPositionX(), world->bg2.lower->getPositionX()) - 1440;
    EXPECT_LE(left, pos.x + 1);
    EXPECT_GE(std::max(world->ground[0]->getPositionX(), world->ground[1]->getPositionX()) + 960, pos.x + W);
  }
  EXPECT_GT(recycled, 100);
  EXPECT_FLOAT_EQ(world->planet->getPositionX(), pos.x + 192 + 0.1f * W);
  EXPECT_FLOAT_EQ(world->planet->getPositionY(), 4.5f * H);

  // With parallax off a backdrop sprite stands still in the play field.
  world->setScrollVec(false);
  const zx::Vec2 still = near->getPosition();
  if (still.x - 224 > pos.x + 30) {
    world->scrollBg(pos + zx::Vec2(30, 30));
    EXPECT_EQ(near->getPosition(), still);
  }
}

TEST_F(WorldTest, GroundRockSlotsStartAheadAndLeapFrog) {
  auto& slot = world->groundRockSlots;
  for (auto* s : slot) ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(slot[0]->getPositionX(), 1.2f * W);
  EXPECT_LT(slot[0]->getPositionX(), slot[1]->getPositionX());
  EXPECT_LT(slot[1]->getPositionX(), slot[2]->getPositionX());
  EXPECT_LT(slot[2]->getPositionX(), slot[3]->getPositionX());
  zx::Vec2 pos;
  for (int frame = 0; frame < 2000; ++frame) {
    pos.x += 40;
    world->scrollBg(pos);
    for (int k = 0; k < 4; ++k) {
      const zx::Sprite* s = slot[k];
      const float lag = s->getName() == marker::GROUND_ROCK_S ? 1.5f : 1.8f;
      // No slot is left behind the view after its update.
      EXPECT_GE(s->getPositionX() + lag * s->getContentSize().width, pos.x) << frame << " slot " << k;
    }
  }
  // Each rock's body follows its sprite.
  for (auto& r : world->groundRocksS) {
    EXPECT_NEAR(r.body->GetPosition().x * world->ptm, r.sprite->getPositionX(), 0.05f);
  }
}

}  // namespace

// A low dive lets the view sink under the ground image; the soil beneath each
// piece must reach far enough down, and join the image without a gap.
TEST(WorldGround, SoilReachesBelowTheLowestView) {
  flighttest::TempDir assets;
  zx::Director::getInstance().reset();
  flighttest::setScreen(1920, 1080);
  std::filesystem::copy_file(ZX_ASSET_DIR "/firstRes/grnd.png", assets.path + "/grnd.png");
  zx::FileUtils::getInstance().setAssetRoot(assets.path);
  zx::FileUtils::getInstance().setSearchPaths({});
  auto layer = zx::Layer::create();
  b2World physics(b2Vec2(0, -10));
  World world(layer.get(), &physics);
  const float H = zx::Director::getInstance().getVisibleSize().height;
  for (auto& piece : world.ground) {
    ASSERT_EQ(piece->getChildren().size(), 1u);
    const zx::Rect image = piece->getBoundingBox();
    const zx::Rect soil = piece->getChildren()[0]->getBoundingBox();  // in the piece's own space
    const float soilTop = image.getMinY() + soil.getMaxY(), soilBottom = image.getMinY() + soil.getMinY();
    EXPECT_GE(soilTop, image.getMinY());
    EXPECT_LE(soilBottom, image.getMinY() - 0.5f * H);
    EXPECT_FLOAT_EQ(soil.size.width, image.size.width);
  }
  zx::Director::getInstance().reset();
}
