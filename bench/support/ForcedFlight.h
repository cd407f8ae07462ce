// A forced flight of the real play scene for the benchmarks, until the game
// can fly itself: the copter carries a lasting marker so that it passes
// through rocks and fireballs (they explode) instead of ending the run, and
// weaves between the lower and upper lanes; when a gravity field flings it
// above the limit it is put back into the lanes, and its forward speed is
// held to the cruising speed, so each level gets as many frames as in a run
// flown by hand.
#pragma once

#include <box2d/box2d.h>

#include "flight/Copter.h"
#include "flight/GameLayer.h"

namespace bench {

// The name that lets the copter fly through obstacles.
constexpr const char* kPassThroughMarker = "benchpass";

inline GameLayer* findGameLayer(zx::Node* node) {
  if (auto* g = dynamic_cast<GameLayer*>(node)) return g;
  for (const auto& c : node->getChildren()) {
    if (auto* g = findGameLayer(c.get())) return g;
  }
  return nullptr;
}

class ForcedFlight {
 public:
  explicit ForcedFlight(GameLayer& game) : game_(game) {}

  // Sets the copter's controls for the next frame.
  void steer() {
    Copter& copter = *game_.copter;
    if (copter.sprite->getName().empty()) copter.sprite->setName(kPassThroughMarker);
    const float H = game_.visibleSize.height;
    const float y = copter.sprite->getPositionY();
    if (y > 3.6f * H) {
      copter.body->SetTransform(b2Vec2(copter.body->GetPosition().x, 1.6f * H / game_.ptm), 0);
      copter.body->SetLinearVelocity(b2Vec2(copter.body->GetLinearVelocity().x, 0));
      goingUp_ = false;
    }
    const b2Vec2 v = copter.body->GetLinearVelocity();
    if (v.x > copter.maxForwardSpeed) copter.body->SetLinearVelocity(b2Vec2(copter.maxForwardSpeed, v.y));
    if (goingUp_ && y > 3.2f * H) goingUp_ = false;
    if (!goingUp_ && y < 1.4f * H) goingUp_ = true;
    copter.climbHeld = goingUp_;
    copter.diveHeld = !goingUp_;
  }

 private:
  GameLayer& game_;
  bool goingUp_ = true;
};

}  // namespace bench
