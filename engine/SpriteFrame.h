// A named region of a texture, as packed in a sprite sheet. A trimmed frame
// remembers its untrimmed size and the offset of the trimmed box's centre
// from the untrimmed centre; a rotated frame is stored turned 90° clockwise
// in the texture.
#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Texture.h"

namespace zx {

struct SpriteFrame {
  Ptr<Texture> texture;
  Rect rect;             // pixels in the texture, y down from the top, unrotated size
  bool rotated = false;  // stored turned 90° clockwise
  Vec2 offset;           // pixels, trimmed centre minus source centre, y up
  Size originalSize;     // pixels, untrimmed
};

// Frames by name from loaded sheet files (property lists with a "frames"
// dictionary: frame, offset, rotated, sourceSize; format 2 and 3 keys).
class SpriteFrameCache {
 public:
  static SpriteFrameCache& getInstance();
  // Loads the sheet and its texture (same name with .png unless the plist's
  // metadata names it). Returns false and logs when unreadable.
  bool addSpriteFramesWithFile(const std::string& plistAssetName);
  // Null (and one log line) when no loaded sheet has the name.
  Ptr<SpriteFrame> getSpriteFrameByName(const std::string& name) const;
  bool hasFrame(const std::string& name) const;
  void addSpriteFrame(const std::string& name, const Ptr<SpriteFrame>& frame);
  std::vector<std::string> frameNames() const;
  void removeAll();

 private:
  SpriteFrameCache() = default;
  std::unordered_map<std::string, Ptr<SpriteFrame>> frames_;
  std::unordered_set<std::string> sheets_;          // loaded sheet files
  mutable std::unordered_set<std::string> misses_;  // frame names already logged as missing
};

}  // namespace zx
