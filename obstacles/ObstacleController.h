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

  bool newestIsA[3] = {false, false, false};
  bool newestIsB[3] = {false, false, false};
  bool liveA[3] = {false, false, false};
  bool liveB[3] = {false, false, false};
  ObstaclePattern patternsA[3];
  ObstaclePattern patternsB[3];
  zx::Vec2 cameraOffset;
  PatternSource* patterns = nullptr;
  int laneCount = 3;
};
