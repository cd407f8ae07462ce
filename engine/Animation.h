// A list of frames shown one after another, `delayPerUnit` seconds each.
#pragma once

#include <vector>

#include "engine/SpriteFrame.h"

namespace zx {

struct Animation {
  std::vector<Ptr<SpriteFrame>> frames;
  float delayPerUnit = 0.1f;  // seconds per frame
  bool restoreOriginalFrame = false;
  static Ptr<Animation> create(std::vector<Ptr<SpriteFrame>> frames, float delay);
  // Looks each name up in the sprite-frame cache; missing names are skipped.
  static Ptr<Animation> createWithFrameNames(const std::vector<std::string>& names, float delay);
  float duration() const { return delayPerUnit * float(frames.size()); }
};

}  // namespace zx
