// Idle rocks, fireballs and coins, one first-in first-out list per kind.
// An object taken out is reused as it is, with its sprite and body; the
// pool grows on demand, and the play field builds the coins and fireballs a
// run can need at once ahead (they are taken in frames that build nothing
// else, which must not allocate). The pool itself lives until
// the process ends; what it builds into (a layer and a physics world) comes
// from the play field that holds its Binding.
//
// An idle body stays in the world, disabled: Box2D still walks it each step
// (about 2 us a step for the ~220 a run keeps idle), but taking it out and
// building it again puts it at the head of the world's body list, which
// reorders the broad phase's tree as bodies move, and with it the order in
// which queries (the autopilot's reading of the field) and new contacts come:
// seeded autopilot runs no longer fly the same.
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
  // Builds idle coins and fireballs until that many wait in the pool.
  void buildAhead(size_t coinCount, size_t fireBallCount);
  // What a run holds at most at once, with room to spare (a seeded full run
  // peaks at 139 coins and 8 fireballs).
  static constexpr size_t kCoinsAhead = 192;
  static constexpr size_t kFireBallsAhead = 16;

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
