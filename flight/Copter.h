// The player's craft: a rotor-animated sprite on a dynamic Box2D body, flown
// by forces. Climb and dive are two flags set by the HUD, the keys or the
// tutorial; with neither held it hovers and levels out.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/CopterModels.h"
#include "engine/Action.h"
#include "engine/Geometry.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "obstacles/BodySprite.h"
#include "obstacles/PlayFieldGeometry.h"

namespace zx {
class Node;
}

// Frame-name prefix of each copter model; the same name picks its outline
// in "Cop.json". Indexed by "COPNUM".
inline constexpr const char* copt[5] = {"copter1", "copter2", "copter3", "copter4", "copter5"};

class Copter {
 public:
  // Per-model flight figures, index = copter number (`copters::`): the
  // climb and dive force in newtons and the fastest climb in metres a
  // second, each times the screen's `aspect`.
  static constexpr const auto& kThrust = copters::kThrust;          // N
  static constexpr const auto& kClimbLimit = copters::kClimbLimit;  // m/s
  // Collision filter of the copter's fixtures in normal flight.
  static constexpr uint16_t kCategory = category::COPTER;
  static constexpr uint16_t kMask = category::COPTER_MASK;
  // What a continued copter stops colliding with while it blinks: all that
  // hurts, so only pickups reach it; and what a shield ignores.
  static constexpr uint16_t kHarmful = category::ROCK | category::FIELD | category::FIREBALL;
  static constexpr uint16_t kFields = category::FIELD;
  // What a boosting copter stops colliding with: all but the ground, which
  // stays solid through every effect.
  static constexpr uint16_t kAllButGround = kMask & ~category::GROUND;
  // An untouchable copter blinks, as a shield going out does: a fresh random
  // opacity every frame, or with "Reduce flashing" on a slow swell between
  // half and full sight (`frame` counts 1/60 s steps). Both draw one random
  // number, so the setting leaves the run's other draws as they are.
  static uint8_t blinkOpacity(bool reduceFlashing, uint64_t frame);

  Copter(zx::Node* layer, b2World* physicsWorld);
  ~Copter();
  Copter(const Copter&) = delete;
  Copter& operator=(const Copter&) = delete;

  void move(float dt);
  // Stops colliding with the categories in `bits` (mask = bits XOR kMask);
  // bits 0: the copter's fixtures fall out of every filtered category.
  void disableCollision(int bits);
  void enableCollision();
  // The effects of the run on the copter now, and the filter they give it.
  struct Effects {
    bool boosting = false;
    bool blinking = false;  // untouchable after a continue
    bool shielded = false;
  };
  // The one decision of the copter's filter, strictest effect first: a boost
  // touches only the ground, the blink after a continue the ground and
  // pickups, a shield passes through gravity fields, else normal flight.
  void applyFilterFor(const Effects& effects);
  // Whether the copter's outline overlaps an enabled fixture of one of the
  // `categories` now, whatever the filters say.
  bool overlaps(uint16_t categories) const;
  void reInit();
  void contGame(zx::Vec2 point);

  zx::Ptr<zx::Sprite> sprite;
  zx::Ptr<zx::Sprite> explosion;
  PlayFieldGeometry field;  // the play field shown, and a metre in it
  std::vector<zx::Ptr<zx::SpriteFrame>> rotorFrames;
  zx::Ptr<zx::Action> rotorAnimation;
  b2Body* body = nullptr;
  b2BodyDef bodyDef;
  std::vector<b2Fixture*> fixtures;
  b2FixtureDef fallbackFixtureDef;
  b2World* physicsWorld = nullptr;
  int copterNumber = 0;
  int explosionWidth = 0;
  int explosionHeight = 0;
  bool climbHeld = false;
  bool diveHeld = false;
  bool thrustLocked = false;
  zx::Vec2 position;               // design units
  float spriteWidth = 0;           // design units
  float spriteHeight = 0;          // design units
  float ptm = 1;                   // design units a metre
  zx::Vec2 spawnPoint;             // design units
  float maxForwardSpeed = 10.0f;   // m/s (a boost raises it)
  float climbLimit = 10.0f;        // m/s, times `aspect`
  float aspect = 1;                // the screen's shape factor on forces and climb speeds
  float thrust = 170;              // N, times `aspect`
  float normalClimbLimit = 10.0f;  // m/s: the model's, outside a boost
  std::string savedName;
  zx::Ptr<zx::Sprite> explosionMeasure;

 private:
  void switchRotorSound(bool fast);
  // The box body used when the outline file gives no usable polygon, with
  // the copter's filter like any outlined fixture.
  void addBoxFixture();
  void explode();
  zx::Ptr<zx::Sprite> explosionBlank_;
};
