/*
 * Builds frame lists, from frames or from cached names, leaving out null entries so that
 * duration() counts only frames that can be shown.
 */
#include "engine/Animation.h"

namespace zx {

Ptr<Animation> Animation::create(std::vector<Ptr<SpriteFrame>> frames, float delay) {
  auto a = std::make_shared<Animation>();
  for (auto& f : frames)
    if (f) a->frames.push_back(std::move(f));
  // A negative or NaN delay fails the test and becomes 0.
  a->delayPerUnit = delay > 0 ? delay : 0.0f;
  return a;
}

Ptr<Animation> Animation::createWithFrameNames(const std::vector<std::string>& names, float delay) {
  std::vector<Ptr<SpriteFrame>> frames;
  auto& cache = SpriteFrameCache::getInstance();
  for (const auto& n : names)
    if (auto f = cache.getSpriteFrameByName(n)) frames.push_back(f);
  return create(std::move(frames), delay);
}

}  // namespace zx
