// Idle rocks, fireballs and coins, one first-in first-out list per kind.
// An object taken out is reused as it is, with its sprite and body; the
// pool grows on demand and never builds ahead. The pool itself lives until
// the process ends; what it builds into (a layer and a physics world) comes
// from the play field that holds its Binding.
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
  // Points the pool at one play field for as long as the binding lives. Its
  // end deletes every idle object (they belong to that field's world) and
  // leaves the pool building nothing until the next field binds it. The
  // owner keeps the world alive until the binding has gone.
  class Binding {
   public:
    Binding(zx::Node* layer, b2World* world);
    ~Binding();
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

   private:
    zx::Node* layer_;
    b2World* world_;
  };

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

 private:
  ObjectPool() = default;
  zx::Node* layer_ = nullptr;
  b2World* world_ = nullptr;
};
