// What the game ships stays inside the limits the game reads with: no
// shipped file is bigger than its kind may be, no image has a side beyond
// kMaxImageSide and no effect lasts longer than an effect may, so none of
// them is ever refused as a damaged file would be.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/AssetLimits.h"
#include "engine/ImageIO.h"

namespace {

namespace fs = std::filesystem;

TEST(AssetLimits, EveryShippedFileIsWellInsideItsLimit) {
  int images = 0, effects = 0;
  for (const auto& entry : fs::recursive_directory_iterator(ZX_ASSET_DIR)) {
    if (!entry.is_regular_file()) continue;
    const std::string path = entry.path().string(), ext = entry.path().extension().string();
    SCOPED_TRACE(path);
    std::string why;
    EXPECT_TRUE(zx::fileWithinLimit(path, why)) << why;
    // Well inside: a quarter of the limit at most.
    EXPECT_LE(entry.file_size(), zx::maxFileBytes(path) / 4);
    if (ext == ".png" || ext == ".qoi") {
      char head[32] = {};
      std::ifstream(path, std::ios::binary).read(head, sizeof head);
      EXPECT_TRUE(zx::imageDecodable(reinterpret_cast<const uint8_t*>(head), sizeof head, why)) << why;
      ++images;
    }
    if (ext == ".ogg" && entry.path().filename() != "bgm.ogg") {
      EXPECT_LE(zx::oggSeconds(path), zx::kMaxEffectSeconds / 4);
      EXPECT_GT(zx::oggSeconds(path), 0) << "read as an Ogg Vorbis file";
      ++effects;
    }
  }
  EXPECT_GT(images, 0);
  EXPECT_GT(effects, 0);
}

}  // namespace
