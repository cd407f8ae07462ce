// Turns physical contacts into game events. It only renames sprites (the
// markers), disables contacts and pushes bodies; owners react to the markers
// in their own per-frame update, after the physics step. The one direct
// action is a crash, which calls the game-over step at once.
#pragma once

#include <box2d/box2d.h>

#include <cstddef>
#include <vector>

#include "obstacles/BodySprite.h"

class RunEndPanel;
namespace zx {
class SettingsStore;
}

class MyContactListener : public b2ContactListener {
 public:
  MyContactListener();

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

  // Disables the contact and pushes `body` toward `source`: mode 1 is an
  // impulse on a dynamic body, mode 2 sets the velocity of a moving body.
  void gravityEffect(zx::Node* affected, zx::Node* source, b2Body* body, b2Contact* contact, float a, float b,
                     int mode);

  // Called by the play field before each physics step (the run's and the
  // practice flight's alike): pulls are counted per step, however often
  // Box2D solves a contact within it.
  void beginStep() { pulled_.clear(); }

  RunEndPanel* gameOverLayer = nullptr;
  zx::SettingsStore* store = nullptr;
  float aspect = 1;
  float ptm = 1;
  bool tutorialMode = false;
  int gravityContacts = 0;

 private:
  void crash();
  // True for the first contact between `body` and the field `source` in the
  // current physics step. A copter is outlined by several fixtures, each
  // touching the field is a contact of its own, and the continuous-collision
  // sub-steps solve contacts again with the body moved; the pull and the
  // step count apply once per step all the same.
  bool firstPullThisStep(b2Body* body, b2Body* source);
  static constexpr size_t kPullsAhead = 32;

  struct Pull {
    b2Body* body;
    b2Body* source;
  };
  // The pairs pulled in the current step; emptied by beginStep, its room
  // kept, so a step never forgets a pull it has made.
  std::vector<Pull> pulled_;
};
