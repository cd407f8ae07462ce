// Type 0: a rock that only stands in the way.
#pragma once

#include "obstacles/BaseRock.h"

class NormalRock : public BaseRock {
 public:
  NormalRock(zx::Node* layer, b2World* world);

  void setPosition(float x, float y) override;
  int getEnd() override;
  void update(zx::Vec2 cameraOffset, float dt) override;
  void cleanUp() override;

  zx::Ptr<zx::Sprite> explosion;
  zx::Ptr<zx::Animate> explosionAnimation;
};
