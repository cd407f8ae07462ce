// Each rock kind's per-frame behaviour and its explosion, and the outlines a
// rock falls back to when the shape file cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/Director.h"
#include "obstacles/BodySprite.h"
#include "obstacles/FireBall.h"
#include "obstacles/GiganticRock.h"
#include "obstacles/GravityRock.h"
#include "obstacles/NormalRock.h"
#include "obstacles/SpinnerRock.h"
#include "obstacles/VolcanoRock.h"
#include "obstacles/groundRockS.h"
#include "obstacles/groundRockT.h"
#include "tests/support/PlayFieldFixture.h"

namespace {

using namespace obstest;
using RockKinds = PlayField;
// Frame time handed to each update. The counts below rest on it: 30 frames make half a second, and
// multiplying a one-step move by 60 gives metres per second.
constexpr float kDt = 1.0f / 60.0f;

// Walks the body's linked fixture list and counts it; a body without fixtures has a null list and
// gives 0.
int fixtureCount(b2Body* body) {
  int n = 0;
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ++n;
  return n;
}

// One row: a rock kind built with or without a readable shape file. With no fixtures expected, the
// mask and restitution are not looked at.
struct OutlineCase {
  int code;
  bool fileReadable;
  int fixtures;
  uint16_t mask;  // of the first fixture
  float restitution;
};

// The masks 0x0068 and 0x0048 differ only in bit 0x0020, the one that lets a fireball hit the
// rock. So the normal rock's fallback box lets fireballs through, while the gigantic rock's box
// keeps that bit.
TEST_F(RockKinds, OutlineOrFallbackFilterPerKind) {
  const OutlineCase cases[] = {
      {0, true, 1, 0x0068, 0},  {1, true, 1, 0x0068, 0},     {2, true, 1, 0x0068, 0}, {3, true, 1, 0x0068, 0},
      {4, true, 1, 0x0068, 0},  {0, false, 1, 0x0048, 1.0f},  // bouncy box that fireballs pass
      {1, false, 0, 0, 0},                                    // field only: pulls but cannot be hit
      {2, false, 1, 0xFFFF, 0},                               // unfiltered box
      {3, false, 0, 0, 0},                                    // collides with nothing
      {4, false, 1, 0x0068, 0},                               // box that still stops fireballs
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + (c.fileReadable ? " with outline" : " without outline"));
    // Each kind appears twice in the table. A fresh start per row keeps the pool from handing back
    // a rock whose fixtures came from the earlier file. The file must also be in place before the
    // rock is taken, since building it reads the outline.
    resetWorld();
    if (c.fileReadable)
      assets.write("obsshape.json", shapeFile());
    else
      assets.write("obsshape.json", "{not json");
    BaseRock* rock = takeRock(c.code);
    ASSERT_EQ(fixtureCount(rock->body), c.fixtures);
    // A body without fixtures returns a null list, so its filter must not be read.
    if (c.fixtures) {
      b2Fixture* f = rock->body->GetFixtureList();
      EXPECT_EQ(f->GetFilterData().maskBits, c.mask);
      EXPECT_FLOAT_EQ(f->GetRestitution(), c.restitution);
    }
    // The pulling field does not depend on the shape file: its circle is there in both rows, with
    // half the 200-wide field image as radius.
    if (c.code == 1) {
      auto* g = static_cast<GravityRock*>(rock);
      ASSERT_EQ(fixtureCount(g->fieldBody), 1);
      EXPECT_EQ(g->fieldBody->GetFixtureList()->GetFilterData().categoryBits, 0x0004);
      EXPECT_NEAR(g->fieldBody->GetFixtureList()->GetShape()->m_radius, 100 / PTM, 1e-5f);
    }
    // The code must be the one the rock was taken with; the pool ignores a return under another
    // kind's code.
    ObjectPool::getInstance()->returnResource(rock, c.code);
  }
}

TEST_F(RockKinds, NormalRockExplodesOnceWhereItStands) {
  auto* rock = static_cast<NormalRock*>(takeRock(0));
  rock->setPosition(700, 500);
  rock->update(zx::Vec2(), kDt);
  EXPECT_TRUE(rock->body->IsEnabled());
  EXPECT_EQ(rock->explosion->getNumberOfRunningActions(), 0);

  // An explosion is requested by naming the sprite. The next update acts on the name and clears
  // it, which is why the update after that starts nothing.
  rock->sprite->setName(marker::EXPLODE);
  rock->update(zx::Vec2(), kDt);
  EXPECT_FALSE(rock->body->IsEnabled());
  EXPECT_FALSE(rock->sprite->isVisible());
  EXPECT_EQ(rock->sprite->getName(), "");
  EXPECT_EQ(rock->explosion->getPosition(), zx::Vec2(700, 500));
  EXPECT_EQ(rock->explosion->getNumberOfRunningActions(), 1);
  ASSERT_NE(rock->explosionAnimation, nullptr);
  EXPECT_NEAR(rock->explosionAnimation->getDuration(), 0.6f, 1e-5f);  // 7 frames + blank, 0.075 s each

  rock->update(zx::Vec2(), kDt);
  EXPECT_EQ(rock->explosion->getNumberOfRunningActions(), 1);  // not started again
}

// The direction is read after every setPosition, because a placement may draw a new one. If both
// ways are equally likely, twelve equal draws in a row come about once in 2048 runs.
TEST_F(RockKinds, SpinnerTurnsItsDrawnWayAndStartsUprightEachPlacement) {
  auto* rock = static_cast<SpinnerRock*>(takeRock(3));
  std::set<float> speeds;
  for (int placement = 0; placement < 12; ++placement) {
    rock->setPosition(400, 500);
    EXPECT_FLOAT_EQ(rock->body->GetAngle(), 0);
    float expected = rock->spinChoice < 0.5f ? 1.5f : -1.5f;
    // Update sets the spin and the step then turns the body, so 30 rounds give 1.5 x 30 / 60 =
    // 0.75 radians either way.
    for (int i = 0; i < 30; ++i) {
      rock->update(zx::Vec2(), kDt);
      step();
    }
    // One more update brings the sprite to the angle the last step left on the body.
    rock->update(zx::Vec2(), kDt);
    EXPECT_FLOAT_EQ(rock->body->GetAngularVelocity(), expected);
    // Box2D counts radians counterclockwise and the sprite counts degrees clockwise, hence the
    // minus: a body at 0.75 radians shows as about -42.97 degrees.
    EXPECT_NEAR(rock->sprite->getRotation(), -(rock->body->GetAngle() / 3.14159f * 180.0f), 1e-3f);
    EXPECT_NEAR(std::abs(rock->body->GetAngle()), 1.5f * 30 * kDt, 1e-3f);
    speeds.insert(expected);
  }
  EXPECT_EQ(speeds.size(), 2u);  // both directions turn up over a dozen placements
}

TEST_F(RockKinds, GravityFieldBreathesAndCollapsesWhenTheRockExplodes) {
  auto* rock = static_cast<GravityRock*>(takeRock(1));
  rock->setPosition(400, 500);
  EXPECT_EQ(rock->fieldSprite->getTag(), 4);
  // At 60 frames a second a step needs two frames (0.02 s must be exceeded).
  std::vector<float> scales;
  // Entry n is the scale after n + 1 updates, so step k shows at index 2k - 1: step 10 at 19, step
  // 20 at 39. A full breath is ten steps down, a turn, ten up and a turn: 22 steps or 44 frames,
  // which 48 frames cover.
  for (int frame = 0; frame < 48; ++frame) {
    rock->update(zx::Vec2(), kDt);
    scales.push_back(rock->fieldSprite->getScale());
  }
  EXPECT_FLOAT_EQ(scales[0], 1.0f);
  EXPECT_NEAR(scales[1], 0.995f, 1e-5f);
  EXPECT_NEAR(scales[19], 0.95f, 1e-4f);  // ten steps down
  EXPECT_NEAR(scales[21], 0.95f, 1e-4f);  // the turn takes a step
  EXPECT_NEAR(scales[23], 0.955f, 1e-4f);
  EXPECT_NEAR(scales[39], 0.995f, 1e-4f);
  EXPECT_NEAR(scales[41], 1.0f, 1e-4f);  // ten steps up
  EXPECT_NEAR(scales[43], 1.0f, 1e-4f);
  EXPECT_NEAR(scales[45], 0.995f, 1e-4f);
  // The extremes look at the frames between the samples too. One step too many would reach 0.945
  // or 1.005 and fail, while rounding in the repeated 0.005 steps still passes.
  float minimum = *std::min_element(scales.begin(), scales.end());
  float maximum = *std::max_element(scales.begin(), scales.end());
  EXPECT_GT(minimum, 0.949f);
  EXPECT_LT(maximum, 1.001f);

  // Unlike the normal rock, this one swaps the request for a lasting mark, which stays until
  // cleanUp clears it.
  rock->sprite->setName(marker::EXPLODE);
  rock->update(zx::Vec2(), kDt);
  EXPECT_EQ(rock->sprite->getName(), marker::DESTROYED);
  EXPECT_FALSE(rock->fieldBody->IsEnabled());
  EXPECT_FALSE(rock->body->IsEnabled());
  EXPECT_EQ(rock->fieldSprite->getNumberOfRunningActions(), 1);  // grows and fades
  // Six frames would be about three breathing steps, so an unchanged scale shows that breathing
  // has stopped for the exploded rock.
  float frozen = rock->fieldSprite->getScale();
  for (int i = 0; i < 6; ++i) rock->update(zx::Vec2(), kDt);
  EXPECT_FLOAT_EQ(rock->fieldSprite->getScale(), frozen);
  EXPECT_EQ(rock->explosion->getNumberOfRunningActions(), 1);  // one explosion only

  rock->cleanUp();
  EXPECT_EQ(rock->sprite->getName(), "");
  ObjectPool::getInstance()->returnResource(rock, 1);
  // Leaves the field large and faint by hand. Taking the same rock again and placing it must
  // together undo this and stop the old action, or the next field would appear in its collapsed
  // look.
  rock->fieldSprite->setScale(3.0f);  // as the collapse would have left it
  rock->fieldSprite->setOpacity(40);
  ASSERT_EQ(takeRock(1), rock);
  rock->setPosition(900, 500);
  EXPECT_FLOAT_EQ(rock->fieldSprite->getScale(), 1.0f);
  EXPECT_EQ(rock->fieldSprite->getOpacity(), 255);
  EXPECT_EQ(rock->fieldSprite->getNumberOfRunningActions(), 0);  // the old collapse is stopped
  EXPECT_TRUE(rock->fieldBody->IsEnabled());
  EXPECT_EQ(rock->fieldBody->GetPosition(), rock->body->GetPosition());
}

// The blasts sit 90 across and 100 up or down from the centre, on opposite sides: 0.3 of the 300
// width and half of the 200 height. That is why the image size is asserted first.
TEST_F(RockKinds, GiganticRockBlastsAtUpperLeftAndLowerRight) {
  auto* rock = static_cast<GiganticRock*>(takeRock(4));
  ASSERT_EQ(rock->sprite->getContentSize(), zx::Size(300, 200));
  rock->setPosition(1000, 600);
  rock->sprite->setName(marker::EXPLODE);
  rock->update(zx::Vec2(), kDt);
  EXPECT_EQ(rock->explosion->getPosition(), zx::Vec2(910, 700));
  EXPECT_EQ(rock->explosion2->getPosition(), zx::Vec2(1090, 500));
  EXPECT_EQ(rock->explosion->getNumberOfRunningActions(), 1);
  EXPECT_EQ(rock->explosion2->getNumberOfRunningActions(), 1);
  EXPECT_NEAR(rock->explosionAnimation->getDuration(), 0.8f, 1e-5f);
  EXPECT_FALSE(rock->sprite->isVisible());
  EXPECT_FALSE(rock->body->IsEnabled());
  EXPECT_EQ(rock->sprite->getName(), "");
}

// The volcano in lane 1 at x 1000 with the view at the lane's height; the
// view moves right 8 units a frame.
class Volcano : public PlayField {
 protected:
  // At y 480 over a view bottom of 270 the rock stands 210 up, inside the 243 (0.9 of 270) below
  // which it may fire.
  void SetUp() override {
    PlayField::SetUp();
    rock = static_cast<VolcanoRock*>(takeRock(2));
    rock->setPosition(1000, 480);
  }
  // Runs frames until ox passes `untilX`; returns the view x of each launch.
  std::vector<float> fly(float fromX, float untilX, float oy = 270) {
    // A launch is noticed by comparing the count of set flags around one update. The world is not
    // stepped here, so the balls stay where they were launched.
    std::vector<float> launches;
    for (float ox = fromX; ox <= untilX; ox += 8) {
      int before = launchedCount();
      rock->update(zx::Vec2(ox, oy), kDt);
      if (launchedCount() > before) launches.push_back(ox);
    }
    return launches;
  }
  int launchedCount() const {
    return int(rock->launched[0]) + int(rock->launched[1]) + int(rock->launched[2]);
  }
  VolcanoRock* rock = nullptr;
};

// The comparisons are strict. At 544 the distance is exactly 456 and nothing fires; 552 gives 448.
// Likewise 648 is exactly 96 further, so the second shot waits for 656.
TEST_F(Volcano, FiresThreeTimesAFifthOfTheViewApartOnceInView) {
  auto launches = fly(0, 3000);
  ASSERT_EQ(launches.size(), 3u);
  EXPECT_EQ(launches[0], 552);  // first x with 1000 - x < 0.95 W = 456
  EXPECT_EQ(launches[1], 656);  // first x more than W / 5 = 96 further
  EXPECT_EQ(launches[2], 760);

  // The sprite names carry the directions, so the joined names show that each direction is used
  // once, swept from one end to the other.
  std::string order;
  for (FireBall* ball : rock->slotFireBalls) {
    ASSERT_NE(ball, nullptr);
    EXPECT_TRUE(ball->inFlight);
    order += ball->sprite->getName();
    EXPECT_LT(ball->velocity.x, 0);  // always leftwards
  }
  EXPECT_TRUE(order == "012" || order == "210") << order;
}

// A fifth of a 480-unit width (4 m) apart on every shape; it fires once in
// view, and on a screen wider than 16:9 no sooner than a 16:9 view shows it.
TEST_F(Volcano, FiresAsFarAheadOnEveryShapeAsTheViewAllows) {
  // At 630 wide, 0.95 of the view would be 598.5, but the range is capped at the 456 of a 480
  // view, so the first shot stays at 552. At 337.5 wide the range is 320.6: 672 leaves 328, 680
  // leaves 320 and fires.
  struct Case {
    const char* what;
    float frameW, frameH;  // the screen, in pixels (the canvas is 480 x 270)
    std::vector<float> launches;
  } cases[] = {{"21:9, 630 wide", 630, 270, {552, 656, 760}},
               {"5:4, 337.5 wide: 1000 - x < 0.95 x 337.5", 300, 240, {680, 784, 888}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    zx::Director::getInstance().setFrameSize(c.frameW, c.frameH);
    // The rock keeps its own copy of the geometry from when it was made, so a new screen size has
    // to be handed to it before it is placed.
    rock->field = PlayFieldGeometry::current();
    rock->setPosition(1000, 480);
    EXPECT_EQ(fly(0, 3000), c.launches);
    // Hands the fireballs back so that the next shape starts with three unfired shots.
    rock->cleanUp();
  }
}

// In the second call the rock is 290 above the view's bottom, past the 243 limit. Both calls pass
// the x values where shots would otherwise fall, so height alone holds them back.
TEST_F(Volcano, HoldsFireOutsideTheViewHeightAndAfterExploding) {
  EXPECT_TRUE(fly(0, 800, 480).empty());        // view bottom at the rock: below the view
  EXPECT_TRUE(fly(0, 800, 480 - 290).empty());  // rock above 0.9 H of the view
  EXPECT_EQ(fly(800, 800, 270).size(), 1u);     // fires once the view reaches its height

  // Two shots are still unfired here and the next would be due at 904, so the empty result
  // afterwards comes from the explosion mark.
  rock->sprite->setName(marker::EXPLODE);
  rock->update(zx::Vec2(808, 270), kDt);
  EXPECT_EQ(rock->sprite->getName(), marker::EXPLODED);
  EXPECT_FALSE(rock->body->IsEnabled());
  EXPECT_TRUE(fly(816, 3000).empty());
}

TEST_F(Volcano, FireballFliesStraightExplodesOnDeleteAndGoesBackWithItsVolcano) {
  // Stops just after the first shot at 552, so only slot 0 holds a ball. Keeping the view at 560
  // below prevents a second launch.
  fly(0, 560);
  FireBall* ball = rock->slotFireBalls[0];
  ASSERT_NE(ball, nullptr);
  EXPECT_TRUE(ball->sprite->isVisible());
  ASSERT_NE(ball->sprite->getActionByTag(FireBall::kFlickerTag), nullptr);
  for (int i = 0; i < 10; ++i) {
    rock->update(zx::Vec2(560, 270), kDt);
    step();
  }
  b2Vec2 v = ball->body->GetLinearVelocity();
  EXPECT_FLOAT_EQ(v.x, ball->velocity.x);
  EXPECT_FLOAT_EQ(v.y, ball->velocity.y);

  // The volcano's update also drives its fireballs, so the request on the ball's sprite is handled
  // there.
  ball->sprite->setName(marker::DELETE);
  rock->update(zx::Vec2(560, 270), kDt);
  EXPECT_FALSE(ball->sprite->isVisible());
  EXPECT_FALSE(ball->body->IsEnabled());
  EXPECT_EQ(ball->sprite->getName(), "");
  EXPECT_FLOAT_EQ(ball->explosion->getScale(), 0.5f);
  EXPECT_EQ(ball->explosion->getPosition(), ball->sprite->getPosition());
  EXPECT_EQ(ball->explosion->getNumberOfRunningActions(), 1);
  EXPECT_TRUE(ball->inFlight);  // still its volcano's

  auto* pool = ObjectPool::getInstance();
  size_t idle = pool->fireBalls.size();
  // Only cleanUp gives a burst ball back to the pool. One ball was launched, so the idle list
  // grows by exactly one and the empty slots add nothing.
  rock->cleanUp();
  EXPECT_EQ(pool->fireBalls.size(), idle + 1);
  EXPECT_FALSE(ball->inFlight);
  EXPECT_EQ(ball->sprite->getActionByTag(FireBall::kFlickerTag), nullptr);
  EXPECT_EQ(rock->slotFireBalls[0], nullptr);

  // Reused, it flickers again from a fresh start.
  EXPECT_EQ(pool->getfireBall(), ball);
  // The name must be set before launching, as it selects the range of the vertical speed.
  ball->sprite->setName("1");
  ball->LaunchFireBall(300, 300);
  EXPECT_EQ(ball->sprite->getNumberOfRunningActions(), 1);
  EXPECT_NE(ball->sprite->getActionByTag(FireBall::kFlickerTag), nullptr);
  pool->returnfireBall(ball);
}

// A direction name with the range allowed for the vertical speed. The last row uses an unknown
// name, which must fly level at exactly zero.
struct SpeedCase {
  const char* direction;
  float minV, maxV;
};

TEST_F(Volcano, FireballSpeedsStayInTheirDirectionsBands) {
  const SpeedCase cases[] = {{marker::FIREBALL_RISING, 2.5f, 5.0f},
                             {marker::FIREBALL_LEVEL, -1.0f, 1.0f},
                             {marker::FIREBALL_FALLING, -5.0f, -2.5f},
                             {"x", 0, 0}};
  FireBall* ball = ObjectPool::getInstance()->getfireBall();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.direction);
    // The speeds are drawn at random, so each direction is launched 200 times to try its limits.
    for (int i = 0; i < 200; ++i) {
      ball->sprite->setName(c.direction);
      ball->body->SetLinearVelocity(b2Vec2(9, -9));  // what its last flight left behind
      ball->LaunchFireBall(500, 400);
      // Its first step already flies at the launch velocity.
      const b2Vec2 from = ball->body->GetPosition();
      step();
      const b2Vec2 to = ball->body->GetPosition();
      // Distance covered in one step times 60 is the speed actually flown; a leftover of (9, -9)
      // from before the launch would show here.
      EXPECT_NEAR((to.x - from.x) * 60, ball->velocity.x, 1e-3f);
      EXPECT_NEAR((to.y - from.y) * 60, ball->velocity.y, 1e-3f);
      EXPECT_GE(ball->velocity.y, c.minV);
      EXPECT_LE(ball->velocity.y, c.maxV);
      EXPECT_GE(-ball->velocity.x, 3.75f);
      EXPECT_LT(-ball->velocity.x, 7.5f);
      // The tilt follows the climb at ten degrees per metre per second: a rise of 5 tilts the
      // sprite by 50.
      EXPECT_FLOAT_EQ(ball->sprite->getRotation(), 10 * ball->velocity.y);
      EXPECT_FLOAT_EQ(ball->launchPoint.x, 500 - 8);  // half the 16-wide frame
    }
  }
  ObjectPool::getInstance()->returnfireBall(ball);
}

// Works for both ground rock types. Blast 0 belongs to the main boulder and blast k to child k -
// 1, so a count of 4 means three children.
template <class Rock>
void checkGroundRock(zx::Node* layer, b2World* world, const char* name, int blastCount) {
  SCOPED_TRACE(name);
  Rock rock;
  rock.init(layer, world, zx::Vec2(-240, 50));
  EXPECT_EQ(rock.sprite->getName(), name);
  EXPECT_EQ(rock.sprite->getTag(), 2);
  EXPECT_GT(fixtureCount(rock.body), 0);
  EXPECT_EQ(rock.body->GetFixtureList()->GetFilterData().maskBits, 0x0048);
  rock.setPos(zx::Vec2(600, 80));
  rock.sprite->setName(marker::EXPLODE);
  rock.checkExplosion();
  EXPECT_FALSE(rock.body->IsEnabled());
  EXPECT_FALSE(rock.sprite->isVisible());
  // The name goes back to the rock's own rather than to empty, which both ends the request and
  // keeps the rock recognisable.
  EXPECT_EQ(rock.sprite->getName(), name);
  EXPECT_EQ(rock.blasts[0]->getPosition(), zx::Vec2(600, 80));
  for (int k = 0; k < blastCount; ++k) {
    EXPECT_EQ(rock.blasts[k]->getNumberOfRunningActions(), 1);
    if (k > 0) {
      // The child's offset is subtracted, not added: a child at (30, 10) would have its blast at
      // (570, 70).
      EXPECT_EQ(rock.blasts[k]->getPosition(), zx::Vec2(600, 80) - rock.children[k - 1]->getPosition());
    }
  }
  rock.checkExplosion();  // name restored: nothing more
  EXPECT_EQ(rock.blasts[0]->getNumberOfRunningActions(), 1);
  rock.reinit();
  EXPECT_TRUE(rock.sprite->isVisible());
  EXPECT_TRUE(rock.body->IsEnabled());
}

TEST_F(RockKinds, GroundRocksExplodeEveryBoulderOnceAndReArm) {
  checkGroundRock<groundRockS>(layer.get(), world.get(), marker::GROUND_ROCK_S, 4);
  checkGroundRock<groundRockT>(layer.get(), world.get(), marker::GROUND_ROCK_T, 3);
}

// With outlines, the sprites are raised above the ground height of 50 by a share of 30: 31.5 gives
// 81.5 for groundRockS and 24 gives 74 for groundRockT.
TEST_F(RockKinds, GroundRocksSitOnTheGroundOrStayPutWithoutOutlines) {
  groundRockS s;
  s.init(layer.get(), world.get(), zx::Vec2(-240, 50));
  EXPECT_FLOAT_EQ(s.sprite->getPositionY(), 50 + 1.05f * 30);
  groundRockT t;
  t.init(layer.get(), world.get(), zx::Vec2(-240, 50));
  EXPECT_FLOAT_EQ(t.sprite->getPositionY(), 50 + 0.8f * 30);

  // Removed only after the first pair is built. Without the file neither new rock gets fixtures,
  // yet groundRockS is still raised while groundRockT stays at height 0.
  assets.remove("obsshape.json");
  groundRockS s2;
  s2.init(layer.get(), world.get(), zx::Vec2(-240, 50));
  EXPECT_EQ(fixtureCount(s2.body), 0);
  EXPECT_FLOAT_EQ(s2.sprite->getPositionY(), 50 + 1.05f * 30);
  groundRockT t2;
  t2.init(layer.get(), world.get(), zx::Vec2(-240, 50));
  EXPECT_EQ(fixtureCount(t2.body), 0);
  EXPECT_FLOAT_EQ(t2.sprite->getPositionY(), 0);  // not raised: left where made
}

}  // namespace
