// The pool: first in, first out, built only on demand, and what a reused
// object looks like when it comes back out.
#include <gtest/gtest.h>

#include <typeinfo>

#include "obstacles/BodySprite.h"
#include "obstacles/Coin.h"
#include "obstacles/FireBall.h"
#include "obstacles/GiganticRock.h"
#include "obstacles/GravityRock.h"
#include "obstacles/NormalRock.h"
#include "obstacles/SpinnerRock.h"
#include "obstacles/VolcanoRock.h"
#include "tests/support/PlayFieldFixture.h"

namespace {

using namespace obstest;
using ObjectPoolTest = PlayField;

struct KindCase {
  int code;
  const std::type_info& type;
  int end;  // getEnd() with the fixture's frame sizes
};

TEST_F(ObjectPoolTest, EachCodeBuildsItsKindWithItsReach) {
  const KindCase cases[] = {
      {0, typeid(NormalRock), 50},     // half of 100 wide
      {1, typeid(GravityRock), 100},   // half the 200-wide field
      {2, typeid(VolcanoRock), 50},    // half of 100 wide
      {3, typeid(SpinnerRock), 30},    // half of 60 high
      {4, typeid(GiganticRock), 150},  // half of the 300-wide image
  };
  auto* pool = ObjectPool::getInstance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    BaseRock* rock = pool->getResource(c.code);
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(typeid(*rock), c.type);
    EXPECT_EQ(rock->getEnd(), c.end);
    rock->setPosition(300, 400);
    EXPECT_EQ(rock->sprite->getTag(), 2);
    EXPECT_NEAR(rock->body->GetPosition().x, 300 / PTM, 1e-5f);
    EXPECT_NEAR(rock->body->GetPosition().y, 400 / PTM, 1e-5f);
    EXPECT_EQ(rock->body->GetType(), b2_kinematicBody);
    pool->returnResource(rock, c.code);
  }
  EXPECT_EQ(pool->getResource(7), nullptr);
  EXPECT_EQ(pool->getResource(-1), nullptr);
}

TEST_F(ObjectPoolTest, ReturnedRocksComeBackOldestFirstAndHiddenUntilPlaced) {
  auto* pool = ObjectPool::getInstance();
  BaseRock* a = pool->getResource(0);
  BaseRock* b = pool->getResource(0);
  ASSERT_NE(a, b);  // an empty list builds every time
  pool->returnResource(a, 0);
  pool->returnResource(b, 0);
  EXPECT_FALSE(a->sprite->isVisible());
  EXPECT_FALSE(a->body->IsEnabled());

  EXPECT_EQ(pool->getResource(0), a);
  EXPECT_TRUE(a->body->IsEnabled());
  EXPECT_FALSE(a->sprite->isVisible());  // the pattern shows it after placing
  EXPECT_EQ(pool->getResource(0), b);
  BaseRock* c = pool->getResource(0);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);

  // A wrong or unknown code changes nothing.
  pool->returnResource(c, 7);
  pool->returnResource(c, 3);
  EXPECT_TRUE(c->sprite->isVisible());
  EXPECT_TRUE(pool->normalRocks.empty());
  EXPECT_TRUE(pool->spinnerRocks.empty());

  for (BaseRock* r : {a, b, c}) pool->returnResource(r, 0);
  zx::Sprite* oldSprite = a->sprite.get();
  pool->clearAll();
  EXPECT_TRUE(pool->normalRocks.empty());
  BaseRock* fresh = pool->getResource(0);
  EXPECT_NE(fresh->sprite.get(), oldSprite);  // built anew after clearAll
  pool->returnResource(fresh, 0);
}

TEST_F(ObjectPoolTest, GravityRockFieldGoesAndComesWithTheRock) {
  auto* pool = ObjectPool::getInstance();
  auto* g = static_cast<GravityRock*>(pool->getResource(1));
  pool->returnResource(g, 1);
  EXPECT_FALSE(g->fieldSprite->isVisible());
  EXPECT_FALSE(g->fieldBody->IsEnabled());
  EXPECT_EQ(pool->getResource(1), g);
  EXPECT_TRUE(g->fieldSprite->isVisible());
  EXPECT_TRUE(g->fieldBody->IsEnabled());
  EXPECT_TRUE(g->body->IsEnabled());
  pool->returnResource(g, 1);
}

TEST_F(ObjectPoolTest, ReusedCoinIsWhiteUnscaledAtRestVisibleAndUnmarked) {
  auto* pool = ObjectPool::getInstance();
  Coin* coin = pool->getCoin();
  coin->sprite->setColor(zx::Color3B(255, 200, 200));
  coin->sprite->setScale(1.1f);
  coin->sprite->setName(marker::COIN_MAG);
  coin->body->SetLinearVelocity(b2Vec2(25, -12));
  pool->returnCoin(coin);
  EXPECT_FALSE(coin->sprite->isVisible());
  EXPECT_EQ(coin->sprite->getName(), "");
  EXPECT_FALSE(coin->body->IsEnabled());

  EXPECT_EQ(pool->getCoin(), coin);
  EXPECT_TRUE(coin->sprite->isVisible());
  EXPECT_EQ(coin->sprite->getColor(), zx::Color3B(255, 255, 255));
  EXPECT_FLOAT_EQ(coin->sprite->getScale(), 1.0f);
  EXPECT_TRUE(coin->body->IsEnabled());
  EXPECT_EQ(coin->body->GetLinearVelocity(), b2Vec2(0, 0));
  EXPECT_EQ(coin->sprite->getTag(), 6);
  pool->returnCoin(coin);
}

TEST_F(ObjectPoolTest, FireballsAreRecycledInOrder) {
  auto* pool = ObjectPool::getInstance();
  FireBall* a = pool->getfireBall();
  FireBall* b = pool->getfireBall();
  ASSERT_NE(a, b);
  pool->returnfireBall(a);
  pool->returnfireBall(b);
  EXPECT_FALSE(a->body->IsEnabled());
  EXPECT_EQ(pool->getfireBall(), a);
  EXPECT_TRUE(a->body->IsEnabled());
  EXPECT_EQ(pool->getfireBall(), b);
  pool->returnfireBall(a);
  pool->returnfireBall(b);
}

TEST_F(ObjectPoolTest, WithoutAPlayFieldNothingIsBuilt) {
  auto* pool = ObjectPool::getInstance();
  pool->returnResource(pool->getResource(0), 0);
  ASSERT_EQ(pool->normalRocks.size(), 1u);
  poolBinding.reset();
  EXPECT_EQ(pool->normalRocks.size(), 0u) << "the idle rocks go with their play field";
  EXPECT_EQ(pool->getResource(0), nullptr);
  EXPECT_EQ(pool->getCoin(), nullptr);
  EXPECT_EQ(pool->getfireBall(), nullptr);
}

// A second play field binds the pool while the first is still going away
// (the next scene is built before the old one is dropped): the first one's
// end must not leave the second without its world.
TEST_F(ObjectPoolTest, AnEarlierFieldsEndLeavesTheLaterBindingInPlace) {
  auto* pool = ObjectPool::getInstance();
  auto nextLayer = zx::Layer::create();
  b2World nextWorld(b2Vec2(0, 0));
  auto next = std::make_unique<ObjectPool::Binding>(nextLayer.get(), &nextWorld);
  poolBinding.reset();
  Coin* coin = pool->getCoin();
  ASSERT_NE(coin, nullptr);
  EXPECT_EQ(coin->body->GetWorld(), &nextWorld);
  pool->returnCoin(coin);
  next.reset();
  EXPECT_EQ(pool->coins.size(), 0u);
  EXPECT_EQ(pool->getCoin(), nullptr);
}

}  // namespace
