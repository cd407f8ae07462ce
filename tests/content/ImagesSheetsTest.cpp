// Content checks for the sprite sheets and image files of every resolution class.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "ClassAssets.h"

using namespace zxcontent;

namespace {

class ClassImages : public ::testing::TestWithParam<int> {
 protected:
  const ResolutionLayout& layout() const { return layoutOf(GetParam()); }
};

std::string describe(const ::testing::TestParamInfo<int>& info) {
  return "class" + std::to_string(info.param);
}

// Untrimmed size of a frame or an image file as the class sees it.
std::pair<double, double> sizeOf(const ResolutionLayout& l, const ClassFrames& frames,
                                 const std::string& name) {
  auto it = frames.frames.find(name);
  if (it != frames.frames.end()) return {it->second.frame.sourceW, it->second.frame.sourceH};
  std::string p = resolve(l, name);
  auto s = p.empty() ? std::nullopt : pngSize(p);
  return s ? std::pair<double, double>(s->first, s->second) : std::pair<double, double>(0, 0);
}

}  // namespace

TEST_P(ClassImages, EveryNamedFrameIsInTheSheetsTheClassLoads) {
  ClassFrames frames = loadClassFrames(layout());
  for (const auto& p : frames.problems) ADD_FAILURE() << p;
  for (const auto& name : namedFrames()) EXPECT_TRUE(frames.frames.count(name)) << name << " not loaded";
}

TEST_P(ClassImages, SheetDescriptorsStayInsideTheirTextures) {
  for (const auto& sheetName : layout().sheets) {
    SCOPED_TRACE(sheetName);
    std::string path = resolve(layout(), sheetName);
    ASSERT_FALSE(path.empty());
    std::string error;
    auto sheet = readSheet(path, error);
    ASSERT_TRUE(sheet) << error;
    EXPECT_EQ(sheet->format, 2);
    // the engine looks the texture up by name through the same search paths
    std::string texPath = resolve(layout(), sheet->textureFile);
    ASSERT_FALSE(texPath.empty()) << sheet->textureFile;
    EXPECT_EQ(texPath.substr(0, texPath.rfind('/')), path.substr(0, path.rfind('/')))
        << "texture found in another folder than its sheet";
    auto tex = pngSize(texPath);
    ASSERT_TRUE(tex) << texPath << " is not a PNG";
    EXPECT_EQ(tex->first, sheet->sizeW);
    EXPECT_EQ(tex->second, sheet->sizeH);
    EXPECT_LE(tex->first, 4096);
    EXPECT_LE(tex->second, 4096);
    for (const auto& [name, f] : sheet->frames) {
      SCOPED_TRACE(name);
      const double w = f.rotated ? f.h : f.w, h = f.rotated ? f.w : f.h;
      EXPECT_GE(f.x, 0);
      EXPECT_GE(f.y, 0);
      EXPECT_LE(f.x + w, tex->first);
      EXPECT_LE(f.y + h, tex->second);
      EXPECT_GT(f.w, 0);
      EXPECT_GT(f.h, 0);
      EXPECT_EQ(f.colourW, f.w);
      EXPECT_EQ(f.colourH, f.h);
      EXPECT_GE(f.colourX, 0);
      EXPECT_GE(f.colourY, 0);
      EXPECT_LE(f.colourX + f.colourW, f.sourceW);
      EXPECT_LE(f.colourY + f.colourH, f.sourceH);
      // offset: trimmed centre minus untrimmed centre, y up
      EXPECT_DOUBLE_EQ(f.offsetX, f.colourX + f.colourW / 2 - f.sourceW / 2);
      EXPECT_DOUBLE_EQ(f.offsetY, f.sourceH / 2 - (f.colourY + f.colourH / 2));
    }
  }
}

TEST_P(ClassImages, ImageFilesArePresentAndLargeEnough) {
  const auto& l = layout();
  ClassFrames frames = loadClassFrames(l);
  for (const auto& name : namedImageFiles()) {
    std::string p = resolve(l, name);
    ASSERT_FALSE(p.empty()) << name << " missing for class " << l.cls;
    EXPECT_TRUE(pngSize(p)) << p << " is not a PNG";
    EXPECT_FALSE(frames.frames.count(name)) << name << " must be a file, not a sheet frame";
  }
  // full height; class 3's panel is wider than its canvas (the menus crop its sides)
  auto [lw, lh] = sizeOf(l, frames, "layerbg.png");
  EXPECT_GE(lw, l.designW);
  EXPECT_LE(lw, 1.2 * l.designW);
  EXPECT_EQ(lh, l.designH);
  auto [sw, sh] = sizeOf(l, frames, "splashscreen.png");
  EXPECT_EQ(sw, l.designW);
  EXPECT_EQ(sh, l.designH);
  // two ground pieces must cover the widest view without a gap
  EXPECT_GE(sizeOf(l, frames, "grnd.png").first, l.designW);
  // the blank last explosion frame is cut from "dummy.png" with the size of "exp1.png"
  auto [ew, eh] = sizeOf(l, frames, "exp1.png");
  auto [dw, dh] = sizeOf(l, frames, "dummy.png");
  EXPECT_GE(dw, ew);
  EXPECT_GE(dh, eh);
}

TEST_P(ClassImages, InterfaceLayoutsFitTheScreen) {
  const auto& l = layout();
  ClassFrames frames = loadClassFrames(l);
  auto size = [&](const char* n) { return sizeOf(l, frames, n); };
  auto [bw, bh] = size("buttonbg.png");
  ASSERT_GT(bw, 0);
  // icons are centred on (or anchored with) their background, so they share its size
  for (const char* icon :
       {"pause.png", "play.png", "store.png", "settings.png", "ach.png", "credits.png", "stats.png",
        "home.png", "retry.png", "music.png", "soundon.png", "off.png", "swap.png", "flash.png"}) {
    EXPECT_EQ(size(icon), size("buttonbg.png")) << icon;
  }
  // main menu: the title words sit above the three button rows on a 16:9 view
  const double H = std::min(l.designH, l.designW * 9 / 16);
  auto [zw, zh] = size("zephyrix.png");
  auto [tw, th] = size("tarnwild.png");
  EXPECT_GT(0.75 * H - zh - th / 2, 3.5 * bh) << "second title word overlaps the top row of buttons";
  EXPECT_LT(0.75 * H + zh / 2, H) << "first title word leaves the top of the screen";
  EXPECT_LE(std::max(zw, tw), l.designW);
  EXPECT_LE(5 * bw, l.designW);
  EXPECT_NEAR(bh / H, 0.13, 0.03);
  // the flight buttons are thumb-sized on the class's tallest screen
  EXPECT_NEAR(size("up.png").second / l.designH, 0.18, 0.015);
}

INSTANTIATE_TEST_SUITE_P(AllClasses, ClassImages, ::testing::Values(1, 2, 3), describe);

// Every object of the world, the ground strip too, keeps its size in metres (W / 20
// pixels per metre) whatever the class: the play field is the same in metres in every
// class. Interface art is laid out against text and rows sized by the screen height,
// so it keeps its size in screen heights instead (larger in class 3's taller canvas).
TEST(ImageScale, WorldKeepsMetresAndInterfaceKeepsScreenHeights) {
  const std::set<std::string> interface = {
      "buttonbg.png", "pause.png", "play.png",  "store.png", "settings.png",  "ach.png",      "credits.png",
      "stats.png",    "home.png",  "retry.png", "music.png", "soundon.png",   "off.png",      "swap.png",
      "flash.png",    "up.png",    "side.png",  "cost.png",  "nameboard.png", "zephyrix.png", "tarnwild.png"};
  const auto& ref = layoutOf(1);
  ClassFrames refFrames = loadClassFrames(ref);
  std::vector<std::string> names = namedFrames();
  for (const char* f : {"dummy.png", "grnd.png", "gigrock.png", "magCoin.png"}) names.push_back(f);
  for (const auto& name : interface)
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
        << name << " is not a frame the game uses";
  for (int cls : {2, 3}) {
    const auto& l = layoutOf(cls);
    ClassFrames frames = loadClassFrames(l);
    for (const auto& name : names) {
      const double metres = l.designW / ref.designW, heights = l.designH / ref.designH;
      const double kw = interface.count(name) ? heights : metres;
      const double kh = interface.count(name) ? heights : metres;
      auto [w1, h1] = sizeOf(ref, refFrames, name);
      auto [w, h] = sizeOf(l, frames, name);
      ASSERT_GT(w1, 0) << name;
      EXPECT_NEAR(w, w1 * kw, 1.0) << name << " in class " << cls;
      EXPECT_NEAR(h, h1 * kh, 1.0) << name << " in class " << cls;
    }
  }
}
