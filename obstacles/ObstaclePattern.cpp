#include "obstacles/ObstaclePattern.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "obstacles/B2dShapeParser.h"
#include "obstacles/BaseRock.h"
#include "obstacles/ObjectPool.h"

ObstaclePattern::ObstaclePattern() {
  field = PlayFieldGeometry::current();
}

ObstaclePattern::~ObstaclePattern() {
  for (int i = 0; i < kMaxRocks; ++i) delete rocks[i];
}

void ObstaclePattern::selectPatterns(int count) {
  selected = int(zx::random01() * float(count));
  if (selected >= count) selected = count - 1;  // float rounding at the very top
}

void ObstaclePattern::MakePattern(zx::Vec2 start, const std::string& levelName) {
  // A slot may be launched again while it still holds its previous pattern;
  // hand those rocks back first so none is left standing in the sky for good.
  for (int i = 0; i < kMaxRocks; ++i) {
    if (rocks[i]) {
      zx::log("ObstaclePattern: lane %d relaunched before its pattern left the view", lane);
      int keep = selected;
      destroyPattern();
      selected = keep;
      break;
    }
  }
  rockCount = 0;
  lastRock = nullptr;
  powerUpPoint = zx::Vec2(0, 0);

  const PatternBook& book = B2dShapeParser::getInstance()->patterns();
  if (!book.loaded()) {
    selected = -1;  // no file: the lane stays empty
    return;
  }
  const PatternBook::Points& points = book.points(levelName, selected);

  // Records are laid out in reference widths (20 m) from just beyond the
  // field's right edge, and in lane heights (the field's height) up.
  const float W = field.reference.width, H = field.size.height;
  const float launchX = start.x + field.size.width;
  for (const auto& [p, type] : points) {
    zx::Vec2 at(launchX + p.x * W, (float(lane) + p.y) * H);
    if (type == -1) {
      powerUpPoint = (p.x == 0 || p.y == 0) ? zx::Vec2(0, 0) : at;
      continue;
    }
    // The count is what was actually placed: a pattern without a power-up
    // record, with more than five rocks or an unknown type code would
    // otherwise make the count disagree with the rocks held.
    // A rock past the fifth is dropped; a power-up record after it still counts.
    if (rockCount >= kMaxRocks) {
      zx::log("ObstaclePattern: %s/%d has more than %d rocks, rock at (%.2f, %.2f) dropped",
              levelName.c_str(), selected, kMaxRocks, p.x, p.y);
      continue;
    }
    BaseRock* rock = ObjectPool::getInstance()->getResource(type);
    if (!rock) {
      zx::log("ObstaclePattern: %s/%d has unknown rock type %d", levelName.c_str(), selected, type);
      continue;
    }
    rockTypes[rockCount] = type;
    rocks[rockCount] = rock;
    rock->setPosition(at.x, at.y);
    rock->sprite->setVisible(true);
    ++rockCount;
  }
  lastRock = rockCount > 0 ? rocks[rockCount - 1] : nullptr;
}

bool ObstaclePattern::hasCrossedHalfWay(zx::Vec2 offset) const {
  if (selected == -1) return false;
  // A pattern without rocks (missing, or a power-up alone) is crossed at
  // once, or its lane would never see another.
  if (!lastRock) return true;
  return lastRock->sprite->getPositionX() < offset.x + handOverX();
}

float ObstaclePattern::handOverX() const {
  // Half a reference width short of the field's right edge, where the next
  // pattern starts: the gap to it is 10 m on every screen shape.
  return field.size.width - 0.5f * field.reference.width;
}

bool ObstaclePattern::isOutOfScreen(zx::Vec2 offset) const {
  return selected != -1 && lastRock &&
         lastRock->sprite->getPositionX() + float(lastRock->getEnd()) < offset.x;
}

void ObstaclePattern::updateRocks(zx::Vec2 offset, float dt) {
  if (selected == -1) return;
  for (int i = 0; i < rockCount && i < kMaxRocks; ++i) {
    if (rocks[i]) rocks[i]->update(offset, dt);
  }
}

void ObstaclePattern::destroyPattern() {
  auto* pool = ObjectPool::getInstance();
  for (int i = 0; i < rockCount && i < kMaxRocks; ++i) {
    if (!rocks[i]) continue;
    rocks[i]->cleanUp();
    pool->returnResource(rocks[i], rockTypes[i]);
    rocks[i] = nullptr;
  }
  selected = -1;
  powerUpPoint = zx::Vec2(0, 0);
  lastRock = nullptr;
  rockCount = 0;
}
