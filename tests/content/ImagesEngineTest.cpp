// The built sheets as the engine itself reads them: every sheet of a class loads through
// that class's search paths, no frame is skipped, and each frame keeps the size the
// sheet file declares.
#include <gtest/gtest.h>

#include "ClassAssets.h"
#include "engine/FileUtils.h"
#include "engine/SpriteFrame.h"

using namespace zxcontent;

TEST(EngineSheets, EveryClassLoadsItsSheetsWithoutSkippingFrames) {
  auto& files = zx::FileUtils::getInstance();
  auto& cache = zx::SpriteFrameCache::getInstance();
  files.setAssetRoot(assetRoot());
  for (const auto& l : resolutionLayouts()) {
    SCOPED_TRACE("class " + std::to_string(l.cls));
    cache.removeAll();
    files.setSearchPaths(l.searchPaths);
    for (const auto& sheet : l.sheets) EXPECT_TRUE(cache.addSpriteFramesWithFile(sheet)) << sheet;
    ClassFrames ours = loadClassFrames(l);
    EXPECT_EQ(cache.frameNames().size(), ours.frames.size()) << "the engine skipped or invented frames";
    for (const auto& name : namedFrames()) {
      auto frame = cache.getSpriteFrameByName(name);
      ASSERT_TRUE(frame) << name;
      const auto& f = ours.frames.at(name).frame;
      EXPECT_EQ(frame->originalSize.width, f.sourceW) << name;
      EXPECT_EQ(frame->originalSize.height, f.sourceH) << name;
      EXPECT_EQ(frame->rotated, f.rotated) << name;
      ASSERT_TRUE(frame->texture) << name;
    }
  }
  cache.removeAll();
  files.setSearchPaths({});
}
