// The built sheets as the engine itself reads them: every sheet of a class loads through
// that class's search paths, no frame is skipped, and each frame keeps the size the
// sheet file declares.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ClassAssets.h"
#include "engine/FileUtils.h"
#include "engine/ImageIO.h"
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

// The smaller splash copies read before the first frame are the splash itself: each
// decodes at its fraction of the full image's size and shows the same picture (compared
// pixel by pixel against the full image sampled at the same place).
TEST(EngineSheets, SplashCopiesShowTheFullImageAtTheirSize) {
  struct Copy {
    int cls;
    const char* file;
    double fraction;
  };
  const Copy copies[] = {{1, "splashscreen_50.qoi", 0.5},
                         {1, "splashscreen_75.qoi", 0.75},
                         {3, "splashscreen_50.qoi", 0.5},
                         {3, "splashscreen_75.qoi", 0.75}};
  for (const Copy& c : copies) {
    SCOPED_TRACE("class " + std::to_string(c.cls) + " " + c.file);
    const ResolutionLayout& l = layoutOf(c.cls);
    zx::Image full, copy;
    ASSERT_TRUE(zx::loadImageFile(resolve(l, "splashscreen.png"), full));
    const std::string path = resolve(l, c.file);
    ASSERT_FALSE(path.empty()) << "missing";
    ASSERT_TRUE(zx::loadImageFile(path, copy)) << "does not decode";
    ASSERT_EQ(copy.width, int(std::lround(full.width * c.fraction)));
    ASSERT_EQ(copy.height, int(std::lround(full.height * c.fraction)));
    double sum = 0;
    for (int y = 0; y < copy.height; ++y) {
      for (int x = 0; x < copy.width; ++x) {
        const int fx = std::min(full.width - 1, int((x + 0.5) / c.fraction));
        const int fy = std::min(full.height - 1, int((y + 0.5) / c.fraction));
        const uint8_t* a = &copy.rgba[(size_t(y) * size_t(copy.width) + size_t(x)) * 4];
        const uint8_t* b = &full.rgba[(size_t(fy) * size_t(full.width) + size_t(fx)) * 4];
        for (int k = 0; k < 4; ++k) sum += std::abs(int(a[k]) - int(b[k]));
      }
    }
    const double mean = sum / (double(copy.width) * copy.height * 4);
    EXPECT_LT(mean, 2.0) << "the copy shows another picture";
  }
}
