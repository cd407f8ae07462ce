// Idle rocks, fireballs and coins, one first-in first-out list per kind.
// An object taken out is reused as it is, with its sprite and body; the
// pool grows on demand and never builds ahead. Lives until the process ends.
#pragma once

#include <box2d/box2d.h>

#include "engine/Node.h"
#include "obstacles/FifoList.h"

class BaseRock;
class NormalRock;
class GravityRock;
class VolcanoRock;
class FireBall;
class GiganticRock;
class SpinnerRock;
class Coin;

// Rock type codes, shared with the pattern file and coin placement.
namespace rocktype {
constexpr int NORMAL = 0;
constexpr int GRAVITY = 1;
constexpr int VOLCANO = 2;
constexpr int SPINNER = 3;
constexpr int GIGANTIC = 4;
}  // namespace rocktype

class ObjectPool {
 public:
  static ObjectPool* getInstance();

  // Null for a code outside 0..4.
  BaseRock* getResource(int type);
  void returnResource(BaseRock* rock, int type);
  FireBall* getfireBall();
  void returnfireBall(FireBall* ball);
  Coin* getCoin();
  void returnCoin(Coin* coin);
  // Deletes every idle object (objects handed out are not touched).
  void clearAll();

  FifoList<NormalRock> normalRocks;
  FifoList<GravityRock> gravityRocks;
  FifoList<VolcanoRock> volcanoRocks;
  FifoList<FireBall> fireBalls;
  FifoList<GiganticRock> giganticRocks;
  FifoList<SpinnerRock> spinnerRocks;
  FifoList<Coin> coins;
  zx::Node* layer = nullptr;
  b2World* world = nullptr;

 private:
  ObjectPool() = default;
};
