// A flickering fireball on a small dynamic circle, shot left by a volcano
// rock at a constant speed; it explodes where it hits and stays with its
// volcano until the volcano goes back to the pool.
#pragma once

#include <box2d/box2d.h>

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "obstacles/PlayFieldGeometry.h"

class FireBall {
 public:
  FireBall(b2World* world, zx::Node* layer);
  FireBall(const FireBall&) = delete;
  FireBall& operator=(const FireBall&) = delete;

  static constexpr int kFlickerTag = 100;

  // Starts a flight from (x, y); the sprite's marker (one of the fireball
  // flights in marker::) picks rising, level or falling.
  void LaunchFireBall(float x, float y);
  void updateFireBall();

  zx::Ptr<zx::Sprite> sprite;
  zx::Ptr<zx::Sprite> explosion;
  zx::Vec2 origin;
  b2Body* body = nullptr;
  b2World* world = nullptr;
  zx::Node* layer = nullptr;
  PlayFieldGeometry field;  // the play field shown, and a metre in it
  zx::Ptr<zx::Animation> flickerAnimation;
  zx::Ptr<zx::Animate> explosionAnimation;
  zx::Ptr<zx::RepeatForever> flicker;
  zx::Vec2 velocity;  // metres per second
  zx::Vec2 launchPoint;
  bool inFlight = false;
  int explosionWidth = 0;
  int explosionHeight = 0;
  float ptm = 1;
};
