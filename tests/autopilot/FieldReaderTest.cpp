// The autopilot's reading of a real play field: the copter with its outline
// and inertia, a rock as a box and a circle the shot can blow up, a gravity
// field that catches the shot, a coin worth flying through, and a volcano's
// coming fireballs, in the order it fires them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "autopilot/FieldReader.h"
#include "flight/Copter.h"
#include "flight/GameLayer.h"
#include "obstacles/BaseRock.h"
#include "obstacles/BodySprite.h"
#include "obstacles/Coin.h"
#include "obstacles/FireBall.h"
#include "obstacles/ObjectPool.h"
#include "obstacles/ObstacleController.h"
#include "obstacles/VolcanoRock.h"
#include "tests/support/FlightTestSupport.h"
#include "tests/support/PlayFieldFixture.h"

namespace {

using namespace obstest;
using autopilot::CopterModel;
using autopilot::Obstacle;
using autopilot::ShotEffect;
using autopilot::Surroundings;

class FieldReading : public PlayField {
 protected:
  void SetUp() override {
    PlayField::SetUp();
    for (int k = 1; k <= 3; ++k) fakeFrame("copter1" + std::to_string(k) + ".png", 60, 40);
    assets.write("Cop.json", flighttest::kCopJson);
    field = GameLayer::create();
    ASSERT_TRUE(field->copter && !field->copter->fixtures.empty());
  }
  void TearDown() override {
    resetWorld();
    field.reset();
    PlayField::TearDown();
  }
  // A rock of `type` this far ahead of the copter (metres), at its height.
  BaseRock* rockAhead(int type, float metres) {
    BaseRock* rock = takeRock(type);
    const zx::Vec2 c = field->copter->sprite->getPosition();
    rock->setPosition(c.x + metres * PTM, c.y);
    return rock;
  }
  Surroundings read(CopterModel& m) {
    Surroundings around;
    EXPECT_TRUE(autopilot::readField(*field, m, around));
    return around;
  }

  zx::Ptr<GameLayer> field;
};

TEST_F(FieldReading, TheCopterWithItsOutlineAndWeight) {
  CopterModel m;
  const Surroundings around = read(m);
  const b2Body* body = field->copter->body;
  EXPECT_FLOAT_EQ(m.x, body->GetPosition().x);
  EXPECT_FLOAT_EQ(m.mass, body->GetMass());
  EXPECT_GT(m.inertia, 0);
  EXPECT_TRUE(m.tiltKnown);
  // Level, its box is the body's own; tilted, it reaches higher.
  b2AABB box = field->copter->fixtures.front()->GetAABB(0);
  for (const b2Fixture* fx : field->copter->fixtures) box.Combine(fx->GetAABB(0));
  EXPECT_NEAR(m.y + m.extentsAt(0).above, box.upperBound.y, 0.1f);
  EXPECT_GT(m.extentsAt(0.5f).above, m.extentsAt(0).above);
  EXPECT_LT(around.ceilingY, 1e8f);
}

TEST_F(FieldReading, AnOutlineThatChangesIsReadAgain) {
  // The tilt boxes are kept from frame to frame while the outline stays;
  // once its points move (another copter, or this one grown), the new ones
  // count.
  CopterModel before;
  read(before);
  for (b2Fixture* fx = field->copter->body->GetFixtureList(); fx; fx = fx->GetNext()) {
    if (fx->GetShape()->GetType() != b2Shape::e_polygon) continue;
    auto* poly = static_cast<b2PolygonShape*>(fx->GetShape());
    b2Vec2 grown[b2_maxPolygonVertices];
    for (int i = 0; i < poly->m_count; ++i) grown[i] = 2.0f * poly->m_vertices[i];
    poly->Set(grown, poly->m_count);
  }
  CopterModel after;
  read(after);
  for (float tilt : {0.0f, 0.3f, -0.5f})
    EXPECT_NEAR(after.extentsAt(tilt).above, 2 * before.extentsAt(tilt).above, 0.02f) << tilt;
}

TEST_F(FieldReading, RocksFieldsAndCoinsAsThePlannerSeesThem) {
  BaseRock* rock = rockAhead(rocktype::NORMAL, 6);
  BaseRock* gravity = rockAhead(rocktype::GRAVITY, 14);
  Coin* coin = ObjectPool::getInstance()->getCoin();
  ASSERT_TRUE(coin);
  const zx::Vec2 c = field->copter->sprite->getPosition();
  coin->setPosition(c.x + 3 * PTM, c.y + 2 * PTM);
  coin->sprite->setVisible(true);
  coin->body->SetEnabled(true);
  CopterModel m;
  const Surroundings around = read(m);
  ObjectPool::getInstance()->returnCoin(coin);
  ASSERT_EQ(around.pickups.size(), 1u);
  EXPECT_NEAR(0.5f * (around.pickups[0].minX + around.pickups[0].maxX), c.x / PTM + 3, 0.05f);
  EXPECT_GT(around.pickups[0].worth, 0);
  int rocks = 0, fields = 0;
  for (const Obstacle& o : around.obstacles) {
    if (o.shot == ShotEffect::CAUGHT) {
      ++fields;
      // The field's circle, round the gravity rock.
      EXPECT_NEAR(o.cx, gravity->sprite->getPositionX() / PTM, 0.01f);
      EXPECT_NEAR(o.radius, 200.0f / (2 * PTM), 0.01f);
    } else if (std::fabs(o.cx - rock->sprite->getPositionX() / PTM) < 1 &&
               std::fabs(o.cy - rock->sprite->getPositionY() / PTM) < 1) {
      ++rocks;
      EXPECT_EQ(o.shot, ShotEffect::DESTROYED) << "the shot blows a rock up";
      // The circle round its outline's points lies within reach of its box.
      EXPECT_GT(o.radius, 0);
      EXPECT_LE(o.radius, std::hypot(o.maxX - o.minX, o.maxY - o.minY));
      EXPECT_GE(o.body, 0);
    }
  }
  EXPECT_GE(rocks, 1);
  EXPECT_EQ(fields, 1);
}

TEST_F(FieldReading, AVolcanosComingFireballsInTheOrderItFires) {
  // A volcano just inside the view's right edge has fired its first
  // fireball, a rising one: the level and the falling ones come next, a
  // fifth of the view apart, each kept clear of from its launch.
  auto* volcano = static_cast<VolcanoRock*>(rockAhead(rocktype::VOLCANO, 15));
  FireBall* ball = ObjectPool::getInstance()->getfireBall();
  ASSERT_TRUE(ball);
  ball->sprite->setName(marker::FIREBALL_RISING);
  volcano->slotFireBalls[0] = ball;
  volcano->launched[0] = true;
  volcano->lastLaunchX = field->cameraOffset.x;
  // It stands in a lane's pattern, as the spawner puts it.
  field->obstacleController = std::make_unique<ObstacleController>(nullptr);
  ObstaclePattern& slot = field->obstacleController->lanes[0].slots[0];
  slot.rocks[0] = volcano;
  slot.rockTypes[0] = rocktype::VOLCANO;
  slot.rockCount = 1;
  CopterModel m;
  m.vx = 10;
  Surroundings around = read(m);
  std::vector<Obstacle> coming;
  for (const Obstacle& o : around.obstacles)
    if (o.growX > 0) coming.push_back(o);
  ASSERT_EQ(coming.size(), 2u);
  EXPECT_LT(coming[0].from, coming[1].from);
  EXPECT_NEAR(coming[0].vy, -1.0f, 1e-4f) << "the second flies level";
  EXPECT_NEAR(coming[0].vy + coming[0].growY, 1.0f, 1e-4f);
  EXPECT_NEAR(coming[1].vy, -5.0f, 1e-4f) << "the third falls";
  EXPECT_EQ(coming[0].forgiveness, 0);

  // Not fired yet: the middle one flies level either way; the first and
  // the last may rise or fall, and count against a path only a little.
  volcano->slotFireBalls[0] = nullptr;
  volcano->launched[0] = false;
  volcano->lastLaunchX = 0;
  ObjectPool::getInstance()->returnfireBall(ball);
  around = read(m);
  int hard = 0, soft = 0;
  for (const Obstacle& o : around.obstacles)
    if (o.growX > 0) (o.forgiveness > 0 ? soft : hard) += 1;
  EXPECT_EQ(hard, 1);
  EXPECT_EQ(soft, 4);
  slot.rocks[0] = nullptr;
  slot.rockCount = 0;
}

}  // namespace
