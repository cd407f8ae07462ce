// Type 4: an oversized rock from its own image file; it explodes as two blasts.
#pragma once

#include "obstacles/BaseRock.h"

class GiganticRock : public BaseRock {
 public:
  GiganticRock(zx::Node* layer, b2World* world);

  void setPosition(float x, float y) override;
  int getEnd() override;
  void update(zx::Vec2 cameraOffset, float dt) override;
  void cleanUp() override;

  zx::Ptr<zx::Sprite> explosion;
  zx::Ptr<zx::Sprite> explosion2;
  // Both blasts, made with the rock; a slower pace than the other rocks'.
  static constexpr float kBlastDelay = 0.1f;
  zx::Ptr<zx::Animate> explosionAnimation;
  zx::Ptr<zx::Animate> explosionAnimation2;
};
