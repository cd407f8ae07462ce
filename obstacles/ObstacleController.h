// Runs the three obstacle lanes, each with two pattern slots that leapfrog:
// the newest pattern crossing the middle of the view launches the other slot
// just beyond the right edge; a pattern gone off the left edge is destroyed.
#pragma once

#include "engine/Geometry.h"
#include "obstacles/ObstaclePattern.h"
#include "obstacles/PatternSource.h"

class ObstacleController {
 public:
  explicit ObstacleController(PatternSource* patterns);
  ObstacleController(const ObstacleController&) = delete;
  ObstacleController& operator=(const ObstacleController&) = delete;

  void initPatterns();
  void initBatch();
  void LaunchBatch(ObstaclePattern* pattern);
  void update(zx::Vec2 cameraOffset, float dt);
  void spawnObstacles();
  void reInitialize();

  // A lane's two pattern slots; `newest` is the one launched last.
  struct Lane {
    static constexpr int kNone = -1;
    ObstaclePattern slots[2];
    bool live[2] = {false, false};
    int newest = kNone;
  };
  Lane lanes[3];
  zx::Vec2 cameraOffset;
  PatternSource* patterns = nullptr;
  int laneCount = 3;
};
