// The game's own built assets on a screen of a chosen size, as the start-up
// sets them: the resolution class the screen picks, its design size and
// search paths, and its sheets loaded afresh.
#pragma once

#include "app/ResolutionClass.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrame.h"

namespace zxtest {

inline ResolutionClass useRealAssets(int width, int height) {
  auto& d = zx::Director::getInstance();
  d.setFrameSize(float(width), float(height));
  const ResolutionClass rc = pickResolutionClass(width, height);
  auto& files = zx::FileUtils::getInstance();
  files.setAssetRoot(ZX_ASSET_DIR);
  files.setSearchPaths(rc.searchPaths);
  d.setDesignResolutionSize(rc.designWidth, rc.designHeight, zx::ResolutionPolicy::NO_BORDER);
  auto& frames = zx::SpriteFrameCache::getInstance();
  frames.removeAll();
  for (const auto& sheet : rc.sheets) frames.addSpriteFramesWithFile(sheet);
  return rc;
}

}  // namespace zxtest
