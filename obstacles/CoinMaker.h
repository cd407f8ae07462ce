// Lays out coins (rows on rocks, a bobbing bonus coin above each gravity
// rock, a block of screen coins high above the lanes), counts the ones the
// copter touched and recycles the ones left behind.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/Action.h"
#include "engine/Geometry.h"
#include "engine/Label.h"
#include "obstacles/CoinSparkles.h"

class BaseRock;
class Coin;
class ObstaclePattern;

class CoinMaker {
 public:
  CoinMaker();
  // Deletes the coins still placed (the play field is going away).
  ~CoinMaker();
  CoinMaker(const CoinMaker&) = delete;
  CoinMaker& operator=(const CoinMaker&) = delete;

  void placeCoins(ObstaclePattern* pattern);
  void placeOnRocks(ObstaclePattern* pattern);
  void onRock(BaseRock* rock, int rows, int perRow);
  void onGravityRock(BaseRock* rock);
  void coins4screen();
  void update(zx::Vec2 offset);
  int getCoinCount() const { return coinCount; }
  void cleanUp();

  std::vector<Coin*> rockCoins;
  std::vector<Coin*> gravityCoins;
  std::vector<Coin*> screenCoins;
  size_t cursor = 0;
  int coinCount = 0;
  int coinMultiplier = 1;
  float bobDistance = 0;
  float coinHeight = 0;
  float ptm = 1;
  zx::Vec2 lastOffset;
  // The glint left where a coin is taken; built with the play field's rules.
  CoinSparkles sparkles;

  // The "+5" (or "+10" while coins count double) that rises from a taken
  // bonus coin. A few of each are made with the play field, hidden, and
  // reused, so taking a bonus coin in flight renders and allocates nothing.
  static constexpr int kBonusLabels = 3;
  void buildBonusLabels(zx::Node* layer);
  // The labels of one text (0: "+5", 1: "+10"), for checks.
  const zx::Label* bonusLabel(int text, int i) const {
    return bonus_[static_cast<size_t>(text * kBonusLabels + i)].label.get();
  }

 private:
  Coin* takeCoin(std::vector<Coin*>& list);
  void showBonusLabel(Coin* coin);

  struct BonusLabel {
    zx::Ptr<zx::Label> label;
    zx::Ptr<zx::Action> rise;  // fades and lifts it, then hides it
  };
  std::array<BonusLabel, 2 * kBonusLabels> bonus_;
  int nextBonus_ = 0;
};
