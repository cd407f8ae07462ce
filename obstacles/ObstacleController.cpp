#include "obstacles/ObstacleController.h"

ObstacleController::ObstacleController(PatternSource* patterns_) : patterns(patterns_) {
  cameraOffset = zx::Vec2(0, 0);
  laneCount = 3;
  initPatterns();
}

void ObstacleController::initPatterns() {
  for (int i = 0; i < laneCount; ++i) {
    patternsA[i].lane = i + 1;
    patternsB[i].lane = i + 1;
  }
  initBatch();
}

void ObstacleController::initBatch() {
  for (int i = 0; i < laneCount; ++i) {
    newestIsA[i] = true;
    LaunchBatch(&patternsA[i]);
    liveA[i] = true;
  }
}

void ObstacleController::LaunchBatch(ObstaclePattern* pattern) {
  if (patterns) patterns->getPattern(pattern);
}

void ObstacleController::update(zx::Vec2 offset, float dt) {
  cameraOffset = offset;
  spawnObstacles();
  for (int i = 0; i < laneCount; ++i) {
    patternsA[i].updateRocks(cameraOffset, dt);
    patternsB[i].updateRocks(cameraOffset, dt);
  }
}

void ObstacleController::spawnObstacles() {
  const zx::Vec2 o = cameraOffset;
  for (int i = 0; i < laneCount; ++i) {
    if (newestIsA[i]) {
      if (patternsA[i].hasCrossedHalfWay(o)) {
        newestIsA[i] = false;
        newestIsB[i] = true;
        LaunchBatch(&patternsB[i]);
        liveB[i] = true;
      }
      if (patternsB[i].isOutOfScreen(o)) {
        patternsB[i].destroyPattern();
        liveB[i] = false;
      }
    }
    if (newestIsB[i]) {
      if (patternsB[i].hasCrossedHalfWay(o)) {
        newestIsA[i] = true;
        newestIsB[i] = false;
        LaunchBatch(&patternsA[i]);
        liveA[i] = true;
      }
      if (patternsA[i].isOutOfScreen(o)) {
        patternsA[i].destroyPattern();
        liveA[i] = false;
      }
    }
  }
}

void ObstacleController::reInitialize() {
  for (int i = 0; i < laneCount; ++i) {
    if (liveA[i]) patternsA[i].destroyPattern();
    if (liveB[i]) patternsB[i].destroyPattern();
    liveA[i] = liveB[i] = false;
    newestIsA[i] = newestIsB[i] = false;
  }
  initBatch();
}
