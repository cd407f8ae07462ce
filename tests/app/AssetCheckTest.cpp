// The start-up check of the asset folder against the built asset tree: the
// real tree passes for every resolution class, and a file the game cannot do
// without is named when it is gone; sounds and other classes' files are not.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AssetCheck.h"
#include "tests/support/AssetMirror.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

struct Surface {
  int w, h;
};
constexpr Surface kFirst{1920, 1080}, kSecond{854, 480}, kThird{1024, 768};

TEST(AssetCheck, TheBuiltTreeHasEverythingEveryClassNeeds) {
  for (const Surface s : {kFirst, kSecond, kThird, Surface{2520, 1080}, Surface{1280, 1024}}) {
    const ResolutionClass rc = pickResolutionClass(s.w, s.h);
    EXPECT_EQ(missingAssets(ZX_ASSET_DIR, rc), Names{}) << s.w << "x" << s.h;
  }
}

TEST(AssetCheck, NamesWhatIsGoneAndNothingElse) {
  struct Case {
    const char* what;
    Surface surface;
    Names removed;  // relative to the asset root
    Names named;    // as the check names them
  };
  const Case cases[] = {
      {"copter outlines", kFirst, {"Cop.json"}, {"Cop.json"}},
      {"rock outlines and patterns",
       kSecond,
       {"obsshape.json", "obsPattern.json"},
       {"obsshape.json", "obsPattern.json"}},
      {"a font", kThird, {"fonts/SubHeading.ttf"}, {"fonts/SubHeading.ttf"}},
      {"a class sheet", kFirst, {"firstRes/zephyrixsheet.plist"}, {"zephyrixsheet.plist"}},
      {"a shared sheet's texture", kFirst, {"common/commonsheet2.png"}, {"commonsheet2.png"}},
      {"a third-class texture", kThird, {"thirdRes/hawk3sheet.png"}, {"hawk3sheet.png"}},
      {"the second class's own copy of a shared sheet",
       kSecond,
       {"secondRes/titlesheet.plist"},
       {"titlesheet.plist"}},
      {"sounds play as silence", kFirst, {"coin.ogg", "bgm.ogg"}, {}},
      {"another class's sheets", kFirst, {"secondRes/menusheet.plist", "thirdRes/hawk3sheet.png"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    zxtest::TempDir dir;
    const fs::path assets = fs::path(dir.path) / "assets";
    zxtest::mirrorAssets(ZX_ASSET_DIR, assets);
    for (const std::string& name : c.removed) ASSERT_TRUE(fs::remove(assets / name)) << name;
    EXPECT_EQ(missingAssets(assets.string(), pickResolutionClass(c.surface.w, c.surface.h)), c.named);
  }
}

TEST(AssetCheck, AFileFoundThroughTheRootCounts) {
  // The engine looks at the root after the search paths; so does the check.
  zxtest::TempDir dir;
  const fs::path assets = fs::path(dir.path) / "assets";
  zxtest::mirrorAssets(ZX_ASSET_DIR, assets);
  fs::rename(assets / "firstRes" / "classicsheet.plist", assets / "classicsheet.plist");
  EXPECT_EQ(missingAssets(assets.string(), pickResolutionClass(1920, 1080)), Names{});
}

TEST(AssetCheck, AnEmptyFolderNamesEveryFileOnOneLine) {
  zxtest::TempDir dir;
  const ResolutionClass rc = pickResolutionClass(1920, 1080);
  const Names missing = missingAssets(dir.path, rc);
  for (const char* name : {"classicsheet.plist", "classicsheet.png", "titlesheet.plist", "titlesheet.png",
                           "Cop.json", "obsshape.json", "obsPattern.json", "fonts/Heading.ttf",
                           "fonts/SubHeading.ttf", "fonts/SimpleText.ttf"})
    EXPECT_NE(std::find(missing.begin(), missing.end(), name), missing.end()) << name;
  // Ten sheets of the first class, each with its texture, and six more files.
  EXPECT_EQ(missing.size(), 26u);

  const std::string line = missingAssetsLine(dir.path, rc, missing);
  EXPECT_EQ(line.find('\n'), std::string::npos);
  EXPECT_NE(line.find(dir.path), std::string::npos);
  for (const std::string& name : missing) EXPECT_NE(line.find(name), std::string::npos) << name;
}

}  // namespace
