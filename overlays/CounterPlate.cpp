/*
 * Looks its frames up once, then fits a single sprite over whatever box it is given, choosing the
 * frame by proportion and letting the stretch make up the difference.
 */
#include "overlays/CounterPlate.h"

#include <cmath>

#include "engine/Format.h"

bool CounterPlate::init() {
  auto& cache = zx::SpriteFrameCache::getInstance();
  for (int i = 0; i < kWidths; ++i)
    frames[i] = cache.getSpriteFrameByName(zx::formatString("hudplate%d.png", i + 1));
  sprite = zx::Sprite::create();
  sprite->setAnchorPoint(zx::Vec2(0, 0));
  addChild(sprite);
  return true;
}

void CounterPlate::cover(const zx::Rect& b) {
  box = b;
  // The width whose shape (width over height) is nearest, on a ratio scale.
  const float shape = b.size.height > 0 ? b.size.width / b.size.height : 0.0f;
  int best = -1;
  float bestMiss = 0;
  for (int i = 0; i < kWidths; ++i) {
    if (!frames[i] || !(frames[i]->originalSize.height > 0)) continue;
    const float art = frames[i]->originalSize.width / frames[i]->originalSize.height;
    // The logarithm makes too wide and too narrow count alike: for a shape of 2, arts of 1 and 4
    // both miss by 0.69. An empty box takes the tiny constant instead of log(0).
    const float miss = std::fabs(std::log(shape > 0 ? shape / art : 1e-6f));
    // Strictly less, so on a tie the lower index stays.
    if (best < 0 || miss < bestMiss) {
      best = i;
      bestMiss = miss;
    }
  }
  if (best >= 0 && best != shown) sprite->setSpriteFrame(frames[best]);
  shown = best;
  sprite->setContentSize(b.size);
  sprite->setPosition(b.origin);
}
