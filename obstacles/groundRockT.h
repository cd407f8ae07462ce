// A cluster of three boulders on the ground; see groundRockS.
#pragma once

#include <box2d/box2d.h>

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

class groundRockT {
 public:
  void init(zx::Node* layer, b2World* physicsWorld, zx::Vec2 pos);
  void setPos(zx::Vec2 pos);
  void reinit();
  void checkExplosion();

  zx::Ptr<zx::Sprite> sprite;
  zx::Ptr<zx::Sprite> blasts[3];
  zx::Ptr<zx::Sprite> children[2];
  b2Body* body = nullptr;
  zx::Ptr<zx::Animate> blastActions[3];
  float ptm = 1;
  zx::Size blastSize;
};
