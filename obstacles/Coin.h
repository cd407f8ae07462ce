// A coin: a sprite with a small kinematic circle body, made by the pool only.
#pragma once

#include <box2d/box2d.h>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "obstacles/PlayFieldGeometry.h"

class Coin {
 public:
  Coin(zx::Node* layer, b2World* world);
  Coin(const Coin&) = delete;
  Coin& operator=(const Coin&) = delete;

  void setPosition(float x, float y);

  zx::Ptr<zx::Sprite> sprite;
  PlayFieldGeometry field;  // the play field shown, and a metre in it
  zx::Node* layer = nullptr;
  zx::Vec2 origin;
  b2Body* body = nullptr;
  b2World* world = nullptr;
  float ptm = 1;
};
