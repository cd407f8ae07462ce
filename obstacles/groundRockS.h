// A cluster of four boulders on the ground; the world keeps it in one of its
// ground-rock slots and asks it every frame whether it has been hit.
#pragma once

#include <box2d/box2d.h>

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

class groundRockS {
 public:
  void init(zx::Node* layer, b2World* physicsWorld, zx::Vec2 pos);
  void setPos(zx::Vec2 pos);
  void reinit();
  void checkExplosion();

  zx::Ptr<zx::Sprite> sprite;
  zx::Ptr<zx::Sprite> children[3];
  zx::Ptr<zx::Sprite> blasts[4];
  b2Body* body = nullptr;
  zx::Ptr<zx::Animate> blastActions[4];
  float ptm = 1;
  zx::Size blastSize;
};
