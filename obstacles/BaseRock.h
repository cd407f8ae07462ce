// The contract of every obstacle a pattern places: a sprite on the play
// field with a kinematic body, positioned, updated every frame while its
// pattern is live, cleaned up and handed back to the pool. Deleting a rock
// releases only the object: sprites stay on the layer and bodies in the
// world, both torn down with the play field.
#pragma once

#include <box2d/box2d.h>

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "obstacles/PlayFieldGeometry.h"

class BaseRock {
 public:
  BaseRock(zx::Node* layer, b2World* world);
  virtual ~BaseRock() = default;
  BaseRock(const BaseRock&) = delete;
  BaseRock& operator=(const BaseRock&) = delete;

  // Centre at (x, y) in play-field coordinates; tag 2; body moved there.
  virtual void setPosition(float x, float y) = 0;
  // Reach right of the centre, in play-field units.
  virtual int getEnd() = 0;
  virtual void update(zx::Vec2 cameraOffset, float dt) = 0;
  virtual void cleanUp() = 0;

  zx::Ptr<zx::Sprite> sprite;
  PlayFieldGeometry field;  // the play field shown, and a metre in it
  zx::Vec2 origin;
  zx::Node* layer = nullptr;
  b2World* world = nullptr;
  b2Body* body = nullptr;
  b2FixtureDef fixtureDef;
  b2BodyDef bodyDef;
  float ptm = 1;
  int explosionWidth = 0;
  int explosionHeight = 0;

  // The eight explosion frames: "exp1.png".."exp7.png" then a blank cut of
  // "dummy.png" the size of "exp1.png". Shared by every explosion in the game.
  // The pace of a rock's explosion, seconds per frame.
  static constexpr float kExplosionDelay = 0.075f;
  static zx::Ptr<zx::Animation> explosionFrames(int width, int height, float delay);

 protected:
  // Reads the play field, origin, ptm and the size of "exp1.png".
  void readScreen();
  void measureExplosion();
  // Creates `body` (kinematic, user data = sprite) in `world`.
  void createBody();
  // Outline from "obsshape.json" with the rock filter; false when the file
  // cannot be parsed (the caller then falls back as its kind says).
  bool outlineFromFile(const char* bodyName);
  // A box the size of the sprite built from `fixtureDef`.
  void boxFixture(float restitution, uint16_t categoryBits, uint16_t maskBits);
  // Common explosion: body off, animation on `explosion` at the rock, rock
  // sprite hidden, EXPLOSION played. Returns the action that runs: the
  // rock's own, made with it at kExplosionDelay a frame and started afresh
  // at every blast, so a blast in flight allocates nothing.
  zx::Ptr<zx::Animate> explode(zx::Sprite* explosion);

 private:
  zx::Ptr<zx::Animate> blast_;
};
