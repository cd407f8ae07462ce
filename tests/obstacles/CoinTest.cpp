// Where coins go, what collecting them is worth, and when they are recycled.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Label.h"
#include "obstacles/BaseRock.h"
#include "obstacles/BodySprite.h"
#include "obstacles/Coin.h"
#include "obstacles/CoinMaker.h"
#include "obstacles/GravityRock.h"
#include "obstacles/ObstaclePattern.h"
#include "tests/support/PlayFieldFixture.h"

namespace {

using namespace obstest;
using Coins = PlayField;

// Drives CoinMaker on a test field without a copter, and checks where coins are placed, what they
// are worth and when they are recycled. A collected coin is imitated by giving its sprite the
// marker name that the next update looks for; that update adds its worth, hides it, clears the
// name and returns it to the pool. The view position passed to update also decides which coins
// count as left behind. The function here returns the texts of the labels directly under a node,
// in the order of its children.
std::vector<std::string> labelsOn(zx::Node* layer) {
  std::vector<std::string> out;
  for (const auto& child : layer->getChildren()) {
    if (auto* label = dynamic_cast<zx::Label*>(child.get())) out.push_back(label->getString());
  }
  return out;
}

// Rows lie along the rock on the side the way through passes: over a rock in
// the lower half of its lane, under one in the upper half (lanes are 270 high
// here), 0.2 H from the rock, each further row a coin (20) further out.
TEST_F(Coins, RowsLieAlongTheRockOnTheOpenSide) {
  struct Case {
    float rockY;
    int rows, perRow;
    std::vector<float> xs;
    float firstRowY, rowStep;
  } cases[] = {{400, 1, 3, {475, 500, 525}, 474, 20},
               {400, 2, 3, {475, 500, 525}, 474, 20},
               {400, 1, 9, {460, 470, 480, 490, 500, 510, 520, 530, 540}, 474, 20},
               {486, 2, 3, {475, 500, 525}, 412, -20},   // 0.8 of lane 1: under it
               {929, 1, 3, {475, 500, 525}, 1003, 20}};  // 0.44 of lane 3: over it
  BaseRock* rock = takeRock(0);                          // 100 x 40
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rockY) + " " + std::to_string(c.rows) + "x" + std::to_string(c.perRow));
    rock->setPosition(500, c.rockY);
    CoinMaker maker;
    maker.onRock(rock, c.rows, c.perRow);
    ASSERT_EQ(maker.rockCoins.size(), size_t(c.rows * c.perRow));
    for (int r = 0; r < c.rows; ++r) {
      for (int k = 0; k < c.perRow; ++k) {
        const Coin* coin = maker.rockCoins[size_t(r * c.perRow + k)];
        EXPECT_NEAR(coin->sprite->getPositionX(), c.xs[size_t(k)], 1e-3f);
        EXPECT_NEAR(coin->sprite->getPositionY(), c.firstRowY + c.rowStep * float(r), 1e-3f);
        EXPECT_NEAR(coin->body->GetPosition().x * PTM, c.xs[size_t(k)], 1e-3f);
      }
    }
  }
}

TEST_F(Coins, PatternCoinsFollowTheRockKinds) {
  ObstaclePattern p;
  p.lane = 1;
  p.selected = 0;
  p.MakePattern(zx::Vec2(0, 0), "mixed");  // normal, gravity, volcano, spinner, gigantic
  CoinMaker maker;
  maker.placeCoins(&p);
  size_t onRocks = maker.rockCoins.size();
  EXPECT_TRUE(onRocks == 15 || onRocks == 30) << onRocks;  // 3 + 3 + 9 per row, spinner none
  ASSERT_EQ(maker.gravityCoins.size(), 1u);
  const Coin* bonus = maker.gravityCoins[0];
  const BaseRock* gravity = p.rocks[1];
  // The bonus coin sits 0.6 of the rock's height of 40, that is 24, above the rock's centre.
  EXPECT_EQ(bonus->sprite->getPosition(), gravity->sprite->getPosition() + zx::Vec2(0, 0.6f * 40));
  EXPECT_FLOAT_EQ(bonus->sprite->getScale(), 1.1f);
  EXPECT_EQ(bonus->sprite->getColor(), zx::Color3B(255, 200, 200));
  EXPECT_EQ(bonus->sprite->getNumberOfRunningActions(), 1);  // bobbing
  EXPECT_FLOAT_EQ(maker.bobDistance, 90);                    // half the 180-high field
  maker.cleanUp();
  p.destroyPattern();
}

// The way passes over a low wall's inner rock and under a high wall's: the
// rows lie on its crest, over the low wall's inner rock, none by the rocks at
// the lane's edges nor under the high wall.
TEST_F(Coins, RowsLieOverTheLowWallsInnerRockOnly) {
  ObstaclePattern p;
  p.lane = 1;
  p.selected = 0;
  p.MakePattern(zx::Vec2(0, 0), "walls");  // rocks at 0.14, 0.4, 0.6 (a volcano), 0.86 of the lane
  ASSERT_EQ(p.rockCount, 4);
  CoinMaker maker;
  maker.placeCoins(&p);
  const size_t onRocks = maker.rockCoins.size();
  EXPECT_TRUE(onRocks == 3 || onRocks == 6) << onRocks;
  const zx::Sprite& inner = *p.rocks[1]->sprite;  // the one at 0.4
  ASSERT_NEAR(inner.getPositionY() / H - 1, 0.4f, 1e-3f);
  for (const Coin* coin : maker.rockCoins) {
    EXPECT_LE(std::abs(coin->sprite->getPositionX() - inner.getPositionX()),
              0.5f * inner.getContentSize().width);
    EXPECT_GT(coin->sprite->getPositionY(), inner.getPositionY()) << "over the rock";
  }
  maker.cleanUp();
  p.destroyPattern();
}

struct CollectCase {
  const char* list;
  int multiplier;
  int gain;
  const char* label;  // "" when no label shows
};

TEST_F(Coins, CollectedCoinsCountAndGoBackToThePool) {
  // A plain coin is worth the multiplier and a bonus coin five times that, so a multiplier of 2
  // gives 2 and 10. Only the bonus coin raises a label.
  const CollectCase cases[] = {
      {"rock", 1, 1, ""},      {"rock", 2, 2, ""},   {"bonus", 1, 5, "+5"},
      {"bonus", 2, 10, "+10"}, {"screen", 1, 1, ""}, {"screen", 2, 2, ""},
  };
  BaseRock* rock = takeRock(1);
  rock->setPosition(600, 400);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.list) + " x" + std::to_string(c.multiplier));
    // The world is renewed for each case, so the rock has to be taken and placed again; the
    // earlier pointer must not be used after this.
    resetWorld();
    rock = takeRock(1);
    rock->setPosition(600, 400);
    CoinMaker maker;
    maker.coinMultiplier = c.multiplier;
    maker.onRock(rock, 1, 3);
    maker.onGravityRock(rock);
    std::vector<Coin*>& list = std::string(c.list) == "rock"    ? maker.rockCoins
                               : std::string(c.list) == "bonus" ? maker.gravityCoins
                                                                : maker.screenCoins;
    Coin* coin = list[0];
    size_t before = list.size();
    coin->sprite->setName(marker::COIN);
    maker.update(zx::Vec2(0, 0));
    EXPECT_EQ(maker.getCoinCount(), c.gain);
    EXPECT_FALSE(coin->sprite->isVisible());
    EXPECT_EQ(coin->sprite->getName(), "");
    // Returned coins go to the end of the pool, so its last entry has to be this very coin.
    EXPECT_EQ(ObjectPool::getInstance()->coins.at(ObjectPool::getInstance()->coins.size() - 1), coin);
    if (std::string(c.list) != "screen") {
      EXPECT_EQ(list.size(), before - 1);
    }
    auto labels = labelsOn(layer.get());
    if (*c.label) {
      ASSERT_EQ(labels.size(), 1u);
      EXPECT_EQ(labels[0], c.label);
    } else {
      EXPECT_TRUE(labels.empty());
    }
    maker.cleanUp();
  }
}

TEST_F(Coins, CoinsLeftBehindAreRecycledAndTheScreenBlockRenews) {
  BaseRock* rock = takeRock(0);
  rock->setPosition(500, 400);
  CoinMaker maker;
  const size_t block = maker.screenCoins.size();
  EXPECT_EQ(block % 3, 0u);
  EXPECT_GE(block, 12u);
  EXPECT_LE(block, 30u);
  EXPECT_FLOAT_EQ(maker.screenCoins[0]->sprite->getPositionX(), 480);  // one view ahead
  EXPECT_FLOAT_EQ(maker.screenCoins[0]->sprite->getPositionY(), 4.2f * 270);
  maker.onRock(rock, 1, 3);

  maker.update(zx::Vec2(475, 0));  // the first coin's centre is at 475: not yet left of the view
  EXPECT_EQ(maker.rockCoins.size(), 3u);
  maker.update(zx::Vec2(476, 0));  // now it is, though half of it still shows
  EXPECT_EQ(maker.rockCoins.size(), 2u);
  EXPECT_EQ(maker.getCoinCount(), 0);

  for (Coin* c : maker.screenCoins) c->sprite->setName(marker::COIN);
  maker.update(zx::Vec2(477, 0));
  EXPECT_EQ(maker.getCoinCount(), int(block));
  ASSERT_FALSE(maker.screenCoins.empty());  // a new block in the same frame
  EXPECT_FLOAT_EQ(maker.screenCoins[0]->sprite->getPositionX(), 477 + 480);
  for (const Coin* c : maker.screenCoins) EXPECT_EQ(c->sprite->getName(), "");

  maker.cleanUp();
  EXPECT_EQ(maker.getCoinCount(), 0);
  EXPECT_EQ(maker.coinMultiplier, 1);
  EXPECT_TRUE(maker.rockCoins.empty());
  EXPECT_FLOAT_EQ(maker.screenCoins[0]->sprite->getPositionX(), 480);
}

TEST_F(Coins, BonusBodyFollowsTheBobWhileAMagnetCoinFollowsItsBody) {
  BaseRock* rock = takeRock(1);
  rock->setPosition(600, 400);
  CoinMaker maker;
  maker.onGravityRock(rock);
  maker.onRock(rock, 1, 3);
  Coin* bonus = maker.gravityCoins[0];
  // Without the magnet name the sprite leads, and update moves the body to it.
  bonus->sprite->setPositionY(470);  // where the bob has carried it
  maker.update(zx::Vec2(0, 0));
  EXPECT_NEAR(bonus->body->GetPosition().y * PTM, 470, 1e-3f);

  Coin* pulled = maker.rockCoins[0];
  // The COIN_MAG name turns this round: the body leads and update copies its position, times PTM,
  // to the sprite. The bonus coin is given the name as well, since otherwise its body would be set
  // back to the bobbing sprite.
  pulled->sprite->setName(marker::COIN_MAG);
  pulled->body->SetTransform(b2Vec2(10, 10), 0);
  bonus->sprite->setName(marker::COIN_MAG);
  bonus->body->SetTransform(b2Vec2(12, 12), 0);
  maker.update(zx::Vec2(0, 0));
  EXPECT_EQ(pulled->sprite->getPosition(), zx::Vec2(10 * PTM, 10 * PTM));
  EXPECT_EQ(bonus->sprite->getPosition(), zx::Vec2(12 * PTM, 12 * PTM));
}

}  // namespace
