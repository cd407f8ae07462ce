// Type 1: a rock inside a pulsing circular field that pulls the copter and
// bullets toward it (the pull itself is worked out by the contact listener).
#pragma once

#include "obstacles/BaseRock.h"

class GravityRock : public BaseRock {
 public:
  GravityRock(zx::Node* layer, b2World* world);

  void setPosition(float x, float y) override;
  int getEnd() override;
  void update(zx::Vec2 cameraOffset, float dt) override;
  void cleanUp() override;

  zx::Ptr<zx::Sprite> fieldSprite;
  // The field blows up and fades when its rock explodes (made with the rock).
  zx::Ptr<zx::Action> fieldCollapse;
  zx::Ptr<zx::Sprite> explosion;
  b2Body* fieldBody = nullptr;
  zx::Ptr<zx::Animate> explosionAnimation;
  b2BodyDef fieldBodyDef;
  b2FixtureDef fieldFixtureDef;
  float pulseTimer = 0;
  bool shrinking = true;

 private:
  b2CircleShape fieldCircle_;
};
