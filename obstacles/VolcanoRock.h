// Type 2: shoots up to three fireballs left into the copter's path while it
// passes through the view, one each time the view has moved on a fifth.
#pragma once

#include "obstacles/BaseRock.h"

class FireBall;

class VolcanoRock : public BaseRock {
 public:
  VolcanoRock(zx::Node* layer, b2World* world);
  ~VolcanoRock() override;

  void setPosition(float x, float y) override;
  int getEnd() override;
  void update(zx::Vec2 cameraOffset, float dt) override;
  void cleanUp() override;

  zx::Ptr<zx::Sprite> explosion;
  bool launched[3] = {false, false, false};
  FireBall* slotFireBalls[3] = {nullptr, nullptr, nullptr};
  zx::Vec2 rockPosition;
  int nextDirection = 0;
  float sinceLastLaunch = 0;
  float lastLaunchX = 0;
  float directionChoice = 0;
  zx::Ptr<zx::Animate> explosionAnimation;
};
