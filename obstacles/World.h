// Everything behind and under the flight that is not an obstacle: two sky
// panels with a colour theme per run, a planet pinned to the view, 46
// parallax clouds and far rocks recycled ahead of the view, two ground pieces
// with static bodies and four slots of ground rocks. Driven only by
// scrollBg, once a frame, with the camera offset.
#pragma once

#include <box2d/box2d.h>

#include <array>

#include "engine/Geometry.h"
#include "engine/Sprite.h"
#include "obstacles/PlayFieldGeometry.h"
#include "obstacles/bg.h"
#include "obstacles/groundRockS.h"
#include "obstacles/groundRockT.h"

namespace zx {
class Node;
}

class World {
 public:
  World(zx::Node* layer, b2World* physicsWorld);
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  void scrollBg(zx::Vec2 pos);
  // The next sky colour, then the scenery placed from its start.
  void setPos();
  void nextSky();
  // The sky panels, ground, clouds, far rocks and ground rocks at their start
  // (clouds and ground rocks drawn at random).
  void placeScenery();
  void setScrollVec(bool on);
  // The one recycling rule of every parallax sprite: somewhere in the screen
  // after next, between one and four screens high.
  void addCloud(zx::Sprite* sprite, float x);
  void addPhysics();
  void setGroundRocks();
  void selectGroundRocks(int group, int index);
  // The top of the ground-rock band: the highest any cluster reaches, in
  // play-field units. The clusters sit on the ground, so it never changes.
  float groundRockTop() const;

  bg bg1;
  bg bg2;
  std::array<zx::Ptr<zx::Sprite>, 8> clouds;
  std::array<zx::Ptr<zx::Sprite>, 8> farClouds;
  std::array<zx::Ptr<zx::Sprite>, 2> ground;
  zx::Ptr<zx::Sprite> planet;
  zx::Vec2 origin;
  std::array<zx::Ptr<zx::Sprite>, 20> farNRocks;
  std::array<zx::Ptr<zx::Sprite>, 8> farVRocks;
  std::array<zx::Ptr<zx::Sprite>, 2> farSRocks;
  std::array<zx::Sprite*, 4> groundRockSlots{};
  PlayFieldGeometry field;  // the play field shown, and a metre in it
  zx::Node* layer = nullptr;
  float startX = 0;
  float ptm = 1;
  b2World* physicsWorld = nullptr;
  std::array<b2Body*, 2> groundBodies{};
  std::array<b2BodyDef, 2> groundBodyDefs;
  std::array<b2FixtureDef, 2> groundFixtureDefs;
  std::array<b2PolygonShape, 2> groundShapes;
  std::array<groundRockS, 4> groundRocksS;
  std::array<groundRockT, 4> groundRocksT;
  zx::Vec2 rockScrollVec;
  zx::Vec2 farRockScrollVec;
  zx::Vec2 cloudScrollVec;
  zx::Vec2 farCloudScrollVec;
  zx::Vec2 lastPos;
  int colorIndex = 1;

  // Ground piece i centred at x, its body with it.
  void placeGround(int i, float x);
};
