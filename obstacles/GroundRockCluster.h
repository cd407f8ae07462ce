// A cluster of boulders on the ground: a main boulder on the play layer with
// a few more as its children, one kinematic body outlined from
// "obsshape.json", and a blast for every boulder when it is hit. The world
// keeps clusters in its ground-rock slots and asks each one every frame
// whether it has been hit. The two kinds differ only in their definition.
#pragma once

#include <box2d/box2d.h>

#include <vector>

#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

struct GroundRockDef {
  static constexpr int kMaxBoulders = 3;
  static constexpr int kMaxOutlines = 4;

  const char* name;  // the marker the cluster carries while armed
  int boulderCount;  // boulders besides the main one, at most kMaxBoulders
  // Where each boulder sits on the main one, in boulder widths and heights.
  struct Offset {
    float x, y;
  } boulderAt[kMaxBoulders];
  int outlineCount;                    // at most kMaxOutlines
  const char* outlines[kMaxOutlines];  // outline names in "obsshape.json"
  float rise;  // how far init lifts the cluster above the given point, in main-boulder heights
  // Whether a cluster whose outlines cannot be read is still lifted and
  // placed (true) or left where it was made (false).
  bool placedWithoutOutlines;
};

class GroundRockCluster {
 public:
  explicit GroundRockCluster(const GroundRockDef& def) : def_(&def) {}

  void init(zx::Node* layer, b2World* physicsWorld, zx::Vec2 pos);
  void setPos(zx::Vec2 pos);
  void reinit();
  // The highest point of the cluster's outline, in play-field units (its
  // main boulder's top when it has no outline).
  float top() const;
  // A hit cluster (marked marker::EXPLODE) blasts on the main boulder and on
  // each of the others, hides, and takes its armed name again so the
  // explosion runs once per hit.
  void checkExplosion();

  zx::Ptr<zx::Sprite> sprite;
  std::vector<zx::Ptr<zx::Sprite>> children;  // the boulders besides the main one
  std::vector<zx::Ptr<zx::Sprite>> blasts;    // the main boulder's first, then one per child
  b2Body* body = nullptr;
  std::vector<zx::Ptr<zx::Animate>> blastActions;
  float ptm = 1;
  zx::Size blastSize;

 private:
  // Outlines the body; false when the shape file cannot be parsed.
  bool makeBody(b2World* world);

  const GroundRockDef* def_;
};
