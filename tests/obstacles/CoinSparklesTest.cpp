// The glint a collected coin leaves: where it plays, how it runs its course,
// how the pool copes when more coins are taken at once than it has bursts,
// and that none of it touches the heap once built.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "obstacles/BaseRock.h"
#include "obstacles/BodySprite.h"
#include "obstacles/Coin.h"
#include "obstacles/CoinMaker.h"
#include "obstacles/CoinSparkles.h"
#include "tests/support/HeapCounter.h"
#include "tests/support/PlayFieldFixture.h"

namespace {

using namespace obstest;

class Sparkles : public PlayField {
 protected:
  void SetUp() override {
    PlayField::SetUp();
    fakeFrame("sparkle.png", 40, 40);
  }
  // The burst playing at a point, or -1.
  static int burstAt(const CoinSparkles& s, zx::Vec2 p) {
    for (int i = 0; i < CoinSparkles::kBursts; ++i)
      if (s.pop(i)->isVisible() && s.pop(i)->getPosition() == p) return i;
    return -1;
  }
};

TEST_F(Sparkles, ABurstSwellsFliesOutFadesAndHides) {
  CoinSparkles s;
  s.build(layer.get());
  EXPECT_EQ(s.activeBursts(), 0);
  for (int i = 0; i < CoinSparkles::kBursts; ++i) EXPECT_FALSE(s.pop(i)->isVisible());

  const zx::Vec2 at(300, 200);
  s.burst(at);
  ASSERT_EQ(s.activeBursts(), 1);
  const int b = burstAt(s, at);
  ASSERT_GE(b, 0);
  s.update(CoinSparkles::kLife / 2);
  EXPECT_GT(s.pop(b)->getScale(), 0.45f) << "the pop swells";
  EXPECT_LT(s.pop(b)->getOpacity(), 230);
  std::set<std::pair<int, int>> quadrants;
  for (int k = 0; k < CoinSparkles::kStars; ++k) {
    const zx::Sprite* star = s.star(b, k);
    ASSERT_TRUE(star->isVisible());
    const zx::Vec2 d = star->getPosition() - at;
    const float out = std::hypot(d.x, d.y);
    EXPECT_GT(out, 10.0f) << "star " << k << " has left the coin's place";
    EXPECT_LT(out, 1.2f * 40 + 0.5f) << "star " << k << " flies no further than its reach";
    EXPECT_NEAR(std::abs(d.x), std::abs(d.y), 0.01f) << "on a diagonal";
    quadrants.insert({d.x > 0, d.y > 0});
    EXPECT_GT(star->getOpacity(), 0);
    EXPECT_LT(star->getOpacity(), 255);
  }
  EXPECT_EQ(quadrants.size(), 4u) << "one star on each diagonal";

  s.update(CoinSparkles::kLife / 2 + 0.01f);
  EXPECT_EQ(s.activeBursts(), 0);
  EXPECT_FALSE(s.pop(b)->isVisible());
  for (int k = 0; k < CoinSparkles::kStars; ++k) EXPECT_FALSE(s.star(b, k)->isVisible());
}

// More coins at once than bursts: the one started longest ago plays again at
// the newest coin; nothing is made or freed for it.
TEST_F(Sparkles, ABusyPoolRestartsItsOldestBurstWithoutAllocating) {
  CoinSparkles s;
  s.build(layer.get());
  const long before = heapAllocations();
  for (int i = 0; i <= CoinSparkles::kBursts; ++i) {
    s.burst(zx::Vec2(100.0f + 10.0f * float(i), 50));
    s.update(1.0f / 60);
  }
  for (int f = 0; f < 30; ++f) s.update(1.0f / 60);
  const long after = heapAllocations();
  EXPECT_EQ(after, before) << "bursts and frames allocated";
  s.clear();
  s.burst(zx::Vec2(1, 1));
  for (int i = 1; i <= CoinSparkles::kBursts; ++i) s.burst(zx::Vec2(100.0f + 10.0f * float(i), 50));
  EXPECT_EQ(s.activeBursts(), CoinSparkles::kBursts);
  EXPECT_LT(burstAt(s, zx::Vec2(1, 1)), 0) << "the oldest burst was taken for the newest coin";
  EXPECT_GE(burstAt(s, zx::Vec2(100.0f + 10.0f * CoinSparkles::kBursts, 50)), 0);
  s.clear();
  EXPECT_EQ(s.activeBursts(), 0);
}

// A coin the copter took glints where it was; one left behind does not, and a
// fresh run clears what still plays.
TEST_F(Sparkles, TheCoinMakerGlintsWhereACoinWasTaken) {
  CoinMaker maker;
  maker.sparkles.build(layer.get());
  BaseRock* rock = takeRock(0);
  rock->setPosition(600, 400);
  maker.onRock(rock, 1, 3);
  Coin* taken = maker.rockCoins[1];
  const zx::Vec2 where = taken->sprite->getPosition();
  taken->sprite->setName(marker::COIN);
  maker.update(zx::Vec2(0, 0));
  ASSERT_EQ(maker.sparkles.activeBursts(), 1);
  EXPECT_GE(burstAt(maker.sparkles, where), 0);
  maker.update(zx::Vec2(10000, 0));  // the other two are left behind
  EXPECT_EQ(maker.sparkles.activeBursts(), 1);
  maker.cleanUp();
  EXPECT_EQ(maker.sparkles.activeBursts(), 0);
}

}  // namespace
