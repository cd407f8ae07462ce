// One pattern slot of a lane: builds a hand-made pattern of rocks from
// "obsPattern.json", updates its rocks and hands them back to the pool.
#pragma once

#include <string>

#include "engine/Geometry.h"
#include "obstacles/PlayFieldGeometry.h"

class BaseRock;

class ObstaclePattern {
 public:
  static constexpr int kMaxRocks = 5;

  ObstaclePattern();
  // Deletes the rocks it still holds (the play field is going away).
  ~ObstaclePattern();
  ObstaclePattern(const ObstaclePattern&) = delete;
  ObstaclePattern& operator=(const ObstaclePattern&) = delete;

  void selectPatterns(int count);
  void MakePattern(zx::Vec2 start, const std::string& levelName);
  // Whether the last rock has passed the hand-over line, where the lane's
  // next pattern is launched.
  bool hasCrossedHalfWay(zx::Vec2 offset) const;
  // The hand-over line, field units from the view's left edge.
  float handOverX() const;
  bool isOutOfScreen(zx::Vec2 offset) const;
  void updateRocks(zx::Vec2 offset, float dt);
  void destroyPattern();

  PlayFieldGeometry field;  // the play field shown, and a metre in it
  int lane = 0;
  int selected = -1;
  int rockCount = 0;
  BaseRock* rocks[kMaxRocks] = {nullptr, nullptr, nullptr, nullptr, nullptr};
  BaseRock* lastRock = nullptr;
  int rockTypes[kMaxRocks + 1] = {0, 0, 0, 0, 0, 0};
  zx::Vec2 powerUpPoint;
};
