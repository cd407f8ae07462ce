// What happens to rocks, fireballs and coins in flight - a blast, a launch,
// a bonus coin taken - reuses what was made with them: none of it may touch
// the heap, the first time no more than the later ones (a frame of flight
// that builds no pattern allocates nothing).
#include <gtest/gtest.h>

#define ZX_HEAP_COUNTER_ELSEWHERE  // CoinSparklesTest.cpp counts for this binary
#include "app/ProfileKeys.h"
#include "obstacles/BaseRock.h"
#include "obstacles/BodySprite.h"
#include "obstacles/Coin.h"
#include "obstacles/CoinMaker.h"
#include "obstacles/FireBall.h"
#include "obstacles/GiganticRock.h"
#include "obstacles/GravityRock.h"
#include "obstacles/ObjectPool.h"
#include "obstacles/VolcanoRock.h"
#include "tests/support/HeapCounter.h"
#include "tests/support/PlayFieldFixture.h"

namespace {

using namespace obstest;

constexpr float kDt = 1.0f / 60.0f;

class InFlightHeap : public PlayField {
 protected:
  void SetUp() override {
    PlayField::SetUp();
    // The tests' audio device writes down every call; the game's does not.
    profile::set(profile::SOUND, false);
    // Actions step only on nodes of the running scene.
    auto scene = zx::Scene::create();
    scene->addChild(layer);
    zx::Director::getInstance().runWithScene(scene);
    zx::Director::getInstance().drawFrame(kDt, false);
    // As the play field does when it is built.
    ObjectPool::getInstance()->buildAhead(ObjectPool::kCoinsAhead, ObjectPool::kFireBallsAhead);
    step();
  }
  // Frames of the running actions (blasts, flickers, rising labels).
  static void runActions(int frames) {
    for (int i = 0; i < frames; ++i) zx::Director::getInstance().getActionManager().update(kDt);
  }
};

TEST_F(InFlightHeap, EveryRockKindBlastsWithoutAllocating) {
  const struct {
    const char* name;
    int type;
  } kinds[] = {{"normal", rocktype::NORMAL},
               {"gravity", rocktype::GRAVITY},
               {"volcano", rocktype::VOLCANO},
               {"spinner", rocktype::SPINNER},
               {"gigantic", rocktype::GIGANTIC}};
  // A view far below the rock: a volcano fires nothing.
  const zx::Vec2 view(-5000, 5000);
  for (const auto& kind : kinds) {
    BaseRock* rock = takeRock(kind.type);
    ASSERT_NE(rock, nullptr) << kind.name;
    for (int blast = 1; blast <= 2; ++blast) {
      rock->setPosition(600, 300);
      rock->sprite->setVisible(true);
      rock->body->SetEnabled(true);
      rock->sprite->setName(marker::EXPLODE);
      const long before = heapAllocations();
      rock->update(view, kDt);
      runActions(70);  // the whole blast and the field's collapse
      EXPECT_EQ(heapAllocations() - before, 0) << kind.name << ", blast " << blast;
      EXPECT_FALSE(rock->sprite->isVisible()) << kind.name;
      EXPECT_FALSE(rock->body->IsEnabled()) << kind.name;
      rock->cleanUp();
    }
  }
  // Each blast played the explosion to its blank last frame again.
  auto* gigantic = static_cast<GiganticRock*>(ObjectPool::getInstance()->getResource(rocktype::GIGANTIC));
  ASSERT_NE(gigantic, nullptr);
  taken.emplace_back(gigantic, rocktype::GIGANTIC);
  gigantic->sprite->setName(marker::EXPLODE);
  gigantic->update(view, kDt);
  ASSERT_EQ(gigantic->explosion->getNumberOfRunningActions(), 1);
  runActions(2);
  const auto frames = BaseRock::explosionFrames(gigantic->explosionWidth, gigantic->explosionHeight,
                                                GiganticRock::kBlastDelay);
  EXPECT_EQ(gigantic->explosion->getSpriteFrame(), frames->frames.front());
}

TEST_F(InFlightHeap, AVolcanosFireballsLaunchAndBlastWithoutAllocating) {
  auto* volcano = static_cast<VolcanoRock*>(takeRock(rocktype::VOLCANO));
  volcano->setPosition(1000, 480);
  const long before = heapAllocations();
  for (float ox = 0; ox <= 800; ox += 8) volcano->update(zx::Vec2(ox, 270), kDt);
  for (FireBall* ball : volcano->slotFireBalls) {
    ASSERT_NE(ball, nullptr);
    ball->sprite->setName(marker::DELETE);
  }
  volcano->update(zx::Vec2(808, 270), kDt);
  runActions(60);
  EXPECT_EQ(heapAllocations() - before, 0);
  for (FireBall* ball : volcano->slotFireBalls) {
    EXPECT_FALSE(ball->sprite->isVisible());
    EXPECT_EQ(ball->explosion->getNumberOfRunningActions(), 0) << "the blast has played out";
  }
}

TEST_F(InFlightHeap, TakenBonusCoinsRiseWithoutAllocating) {
  CoinMaker maker;
  maker.buildBonusLabels(layer.get());
  BaseRock* rock = takeRock(rocktype::GRAVITY);
  rock->setPosition(600, 300);
  for (int multiplier : {1, 2, 2}) {
    maker.onGravityRock(rock);  // placed with its pattern, in a frame that may allocate
    ASSERT_FALSE(maker.gravityCoins.empty());
    maker.coinMultiplier = multiplier;
    maker.gravityCoins.back()->sprite->setName(marker::COIN);
    const int coinsBefore = maker.coinCount;
    const long before = heapAllocations();
    maker.update(zx::Vec2(0, 0));
    const int text = multiplier == 1 ? 0 : 1;
    int rising = 0;
    for (int i = 0; i < CoinMaker::kBonusLabels; ++i) rising += maker.bonusLabel(text, i)->isVisible();
    runActions(50);
    EXPECT_EQ(heapAllocations() - before, 0) << "multiplier " << multiplier;
    EXPECT_EQ(maker.coinCount - coinsBefore, 5 * multiplier);
    EXPECT_EQ(rising, 1) << "one label rises for the coin";
    for (int i = 0; i < CoinMaker::kBonusLabels; ++i)
      EXPECT_FALSE(maker.bonusLabel(text, i)->isVisible()) << "gone once it has risen";
  }
  EXPECT_EQ(maker.bonusLabel(0, 0)->getString(), "+5");
  EXPECT_EQ(maker.bonusLabel(1, 0)->getString(), "+10");
}

// A run holds about 150 coins at its busiest; the pool has them built.
TEST_F(InFlightHeap, ARunsCoinsAndFireballsComeFromThePoolAlone) {
  auto* pool = ObjectPool::getInstance();
  std::vector<Coin*> coins;
  std::vector<FireBall*> balls;
  coins.reserve(ObjectPool::kCoinsAhead);
  balls.reserve(ObjectPool::kFireBallsAhead);
  const long before = heapAllocations();
  for (int round = 0; round < 2; ++round) {
    step();  // a frame of flight between the two (Box2D empties its list of moved bodies)
    coins.clear();
    balls.clear();
    for (size_t i = 0; i < ObjectPool::kCoinsAhead; ++i) coins.push_back(pool->getCoin());
    for (size_t i = 0; i < ObjectPool::kFireBallsAhead; ++i) balls.push_back(pool->getfireBall());
    for (Coin* c : coins) pool->returnCoin(c);
    for (FireBall* b : balls) pool->returnfireBall(b);
  }
  EXPECT_EQ(heapAllocations() - before, 0);
  EXPECT_EQ(pool->coins.size(), ObjectPool::kCoinsAhead);
  EXPECT_EQ(pool->fireBalls.size(), ObjectPool::kFireBallsAhead);
}

}  // namespace
