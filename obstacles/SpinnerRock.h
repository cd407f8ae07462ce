// Type 3: a rock turning on the spot; its direction is drawn at each placement.
#pragma once

#include "obstacles/BaseRock.h"

class SpinnerRock : public BaseRock {
 public:
  SpinnerRock(zx::Node* layer, b2World* world);

  void setPosition(float x, float y) override;
  int getEnd() override;
  void update(zx::Vec2 cameraOffset, float dt) override;
  void cleanUp() override;

  float spinChoice = 0;  // < 0.5 counter-clockwise
  zx::Ptr<zx::Animate> explosionAnimation;
  zx::Ptr<zx::Sprite> explosion;
};
