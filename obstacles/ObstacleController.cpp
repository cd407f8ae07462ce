#include "obstacles/ObstacleController.h"

#include "obstacles/B2dShapeParser.h"

ObstacleController::ObstacleController(PatternSource* patterns_) : patterns(patterns_) {
  cameraOffset = zx::Vec2(0, 0);
  laneCount = 3;
  // The pattern file is found and checked here, once for the play field.
  B2dShapeParser::getInstance()->resolvePatterns();
  initPatterns();
}

void ObstacleController::initPatterns() {
  for (int i = 0; i < laneCount; ++i) {
    for (ObstaclePattern& slot : lanes[i].slots) slot.lane = i + 1;
  }
  initBatch();
}

void ObstacleController::initBatch() {
  for (int i = 0; i < laneCount; ++i) {
    lanes[i].newest = 0;
    LaunchBatch(&lanes[i].slots[0]);
    lanes[i].live[0] = true;
  }
}

void ObstacleController::LaunchBatch(ObstaclePattern* pattern) {
  if (patterns) patterns->getPattern(pattern);
}

void ObstacleController::update(zx::Vec2 offset, float dt) {
  cameraOffset = offset;
  spawnObstacles();
  for (int i = 0; i < laneCount; ++i) {
    for (ObstaclePattern& slot : lanes[i].slots) slot.updateRocks(cameraOffset, dt);
  }
}

void ObstacleController::spawnObstacles() {
  const zx::Vec2 o = cameraOffset;
  for (int i = 0; i < laneCount; ++i) {
    Lane& lane = lanes[i];
    // Slots in order: a hand-over from the first lets the second's check
    // run in the same frame.
    for (int s = 0; s < 2; ++s) {
      if (lane.newest != s) continue;
      const int other = 1 - s;
      // An empty slot is crossed at once, but the other slot waits until
      // its own rocks have left the view before it takes new ones.
      const bool emptyWaits = !lane.slots[s].lastRock && lane.slots[other].lastRock;
      if (lane.slots[s].hasCrossedHalfWay(o) && !emptyWaits) {
        lane.newest = other;
        LaunchBatch(&lane.slots[other]);
        lane.live[other] = true;
      }
      if (lane.slots[other].isOutOfScreen(o)) {
        lane.slots[other].destroyPattern();
        lane.live[other] = false;
      }
    }
  }
}

void ObstacleController::reInitialize() {
  for (int i = 0; i < laneCount; ++i) {
    Lane& lane = lanes[i];
    for (int s = 0; s < 2; ++s) {
      if (lane.live[s]) lane.slots[s].destroyPattern();
    }
    lane.live[0] = lane.live[1] = false;
    lane.newest = Lane::kNone;
  }
  initBatch();
}
