// Labels: the texture is rebuilt only when text or style changes, sizes are
// in design units at any screen density, box alignment and wrapping place
// the ink where asked, effects reach the pixels, and a missing font is
// harmless.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "engine/Label.h"
#include "engine/Log.h"

using namespace zx;
using zxtest::pixelAt;

namespace {

class LabelTest : public zxtest::OffscreenTest {
 protected:
  void SetUp() override {
    OffscreenTest::SetUp();
    std::filesystem::copy_file(std::filesystem::path(ZX_ASSET_DIR) / "fonts" / "SimpleText.ttf",
                               dir / "font.ttf");
  }
  // Centre of the pixels brighter than half, in device pixels (y down).
  static bool inkCentre(const Image& img, float& cx, float& cy, Color4B match = Color4B(255, 255, 255, 255)) {
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < img.height; ++y) {
      for (int x = 0; x < img.width; ++x) {
        Color4B c = pixelAt(img, x, y);
        if (zxtest::near(c, match, 100)) {
          sx += x;
          sy += y;
          ++n;
        }
      }
    }
    if (n == 0) return false;
    cx = float(sx / n);
    cy = float(sy / n);
    return true;
  }
};

struct ChangeCase {
  const char* name;
  std::function<void(Label&)> change;
  bool rebuilds;
};
void PrintTo(const ChangeCase& c, std::ostream* os) {
  *os << c.name;
}

class LabelChanges : public LabelTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(LabelChanges, RebuildTheTextureOnlyWhenSomethingChanged) {
  const ChangeCase& c = GetParam();
  openSurface(200, 100);
  auto label = Label::createWithTTF("123", "font.ttf", 20);
  label->setTextColor(Color4B(255, 255, 0, 255));
  label->enableOutline(Color4B(0, 0, 0, 255), 2);
  label->setDimensions(150, 40);
  label->setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER);
  label->setPosition(Vec2(100, 50));
  scene->addChild(label);
  render();
  render();
  ASSERT_EQ(label->textureRebuilds(), 1);
  c.change(*label);
  render();
  render();
  (void)label->getContentSize();
  EXPECT_EQ(label->textureRebuilds(), c.rebuilds ? 2 : 1) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Setters, LabelChanges,
    ::testing::Values(
        ChangeCase{"nothing", [](Label&) {}, false},
        ChangeCase{"sameText", [](Label& l) { l.setString("123"); }, false},
        ChangeCase{"newText", [](Label& l) { l.setString("124"); }, true},
        ChangeCase{"sameColour", [](Label& l) { l.setTextColor(Color4B(255, 255, 0, 255)); }, false},
        ChangeCase{"newColour", [](Label& l) { l.setTextColor(Color4B(255, 0, 0, 255)); }, true},
        ChangeCase{"sameOutline", [](Label& l) { l.enableOutline(Color4B(0, 0, 0, 255), 2); }, false},
        ChangeCase{"widerOutline", [](Label& l) { l.enableOutline(Color4B(0, 0, 0, 255), 3); }, true},
        ChangeCase{"glow", [](Label& l) { l.enableGlow(Color4B(255, 255, 255, 255)); }, true},
        ChangeCase{"sameBox", [](Label& l) { l.setDimensions(150, 40); }, false},
        ChangeCase{"sameAlignment",
                   [](Label& l) { l.setAlignment(TextHAlignment::CENTER, TextVAlignment::CENTER); }, false},
        ChangeCase{"newAlignment",
                   [](Label& l) { l.setAlignment(TextHAlignment::LEFT, TextVAlignment::CENTER); }, true},
        ChangeCase{"moveScaleTint",
                   [](Label& l) {
                     l.setPosition(Vec2(60, 30));
                     l.setScale(1.5f);
                     l.setColor(Color3B(0, 255, 0));
                     l.setOpacity(100);
                   },
                   false},
        ChangeCase{"fontSize", [](Label& l) { l.setSystemFontSize(24); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Texts made ahead: showing one later builds nothing and draws exactly what a
// label building it then would; a style changed since, or a text not made
// ahead, is built as it is shown.
TEST_F(LabelTest, PreparedTextsShowWithoutBuildingAndDrawAsBuilt) {
  openSurface(300, 100);
  auto style = [](Label& l) {
    l.setTextColor(Color4B(255, 0, 0, 255));
    l.enableOutline(Color4B(20, 20, 60, 255), 2);
  };
  struct Case {
    const char* what;
    const char* text;
    std::function<void(Label&)> after;  // done once the texts are made
    bool builds;
  } cases[] = {
      {"a prepared text", "Tap here down to Shoot", [](Label&) {}, false},
      {"a prepared text of two lines", "Low Air \n Go Down", [](Label&) {}, false},
      {"a text not made ahead", "Press Down", [](Label&) {}, true},
      {"a prepared text in a new colour", "Press Up",
       [](Label& l) { l.setTextColor(Color4B(255, 255, 0, 255)); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto label = Label::createWithTTF("", "font.ttf", 20, Size(0, 0), TextHAlignment::CENTER);
    style(*label);
    label->setPosition(Vec2(150, 50));
    scene->addChild(label);
    label->prepare({"Press Up", "Tap here down to Shoot", "Low Air \n Go Down"});
    c.after(*label);
    EXPECT_EQ(label->getString(), "") << "its own text stays";
    render();
    const int before = label->textureRebuilds();
    label->setString(c.text);
    const Image shown = render();
    EXPECT_EQ(label->textureRebuilds() - before, c.builds ? 1 : 0);
    label->removeFromParent();

    auto plain = Label::createWithTTF(c.text, "font.ttf", 20, Size(0, 0), TextHAlignment::CENTER);
    style(*plain);
    c.after(*plain);
    plain->setPosition(Vec2(150, 50));
    scene->addChild(plain);
    EXPECT_EQ(render().rgba, shown.rgba) << "drawn as a label built then draws it";
    EXPECT_EQ(plain->getContentSize(), label->getContentSize());
    plain->removeFromParent();
  }
}

TEST_F(LabelTest, SizeIsInDesignUnitsWhateverThePixelDensity) {
  // Same design canvas (100 x 50) on surfaces of 1x, 2x and 4x its size: the
  // label keeps its design size while its pixels follow the density.
  Size sizes[3];
  const int factors[3] = {1, 2, 4};
  for (int i = 0; i < 3; ++i) {
    zx::Director::getInstance().reset();
    openSurface(100 * factors[i], 50 * factors[i]);
    zx::Director::getInstance().setDesignResolutionSize(100, 50, ResolutionPolicy::NO_BORDER);
    ASSERT_FLOAT_EQ(zx::Director::getInstance().getContentScale(), float(factors[i]));
    auto label = Label::createWithTTF("Height 42", "font.ttf", 10);
    sizes[i] = label->getContentSize();
  }
  EXPECT_GT(sizes[0].height, 8.0f);
  EXPECT_LT(sizes[0].height, 20.0f);
  for (int i = 1; i < 3; ++i) {
    EXPECT_NEAR(sizes[i].width, sizes[0].width, sizes[0].width * 0.12f) << "x" << factors[i];
    EXPECT_NEAR(sizes[i].height, sizes[0].height, sizes[0].height * 0.12f) << "x" << factors[i];
  }
}

struct AlignCase {
  const char* name;
  TextHAlignment h;
  TextVAlignment v;
  float wantX, wantY;  // expected ink centre as a fraction of the box, from the top-left
};
void PrintTo(const AlignCase& c, std::ostream* os) {
  *os << c.name;
}

class LabelAlignment : public LabelTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(LabelAlignment, PutsTheTextWhereTheBoxSays) {
  const AlignCase& c = GetParam();
  openSurface(200, 100);
  auto label = Label::createWithTTF("ii", "font.ttf", 20, Size(200, 100), c.h, c.v);
  label->setPosition(Vec2(100, 50));
  scene->addChild(label);
  EXPECT_EQ(label->getContentSize(), Size(200, 100));
  float cx = 0, cy = 0;
  ASSERT_TRUE(inkCentre(render(), cx, cy)) << c.name;
  EXPECT_NEAR(cx / 200.0f, c.wantX, 0.1f) << c.name;
  EXPECT_NEAR(cy / 100.0f, c.wantY, 0.15f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Box, LabelAlignment,
    ::testing::Values(AlignCase{"leftTop", TextHAlignment::LEFT, TextVAlignment::TOP, 0.04f, 0.15f},
                      AlignCase{"centre", TextHAlignment::CENTER, TextVAlignment::CENTER, 0.5f, 0.5f},
                      AlignCase{"rightBottom", TextHAlignment::RIGHT, TextVAlignment::BOTTOM, 0.96f, 0.85f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelTest, WrapsToTheBoxWidthAndGrowsDownward) {
  openSurface(200, 100);
  auto one = Label::createWithTTF("mmmm", "font.ttf", 12);
  auto wrapped =
      Label::createWithTTF("mmmm iii mmmm", "font.ttf", 12, Size(one->getContentSize().width + 4, 0));
  EXPECT_FLOAT_EQ(wrapped->getContentSize().width, one->getContentSize().width + 4);
  EXPECT_GT(wrapped->getContentSize().height, 2.5f * one->getContentSize().height);
  EXPECT_LT(wrapped->getContentSize().height, 3.5f * one->getContentSize().height);
}

struct EffectCase {
  const char* name;
  std::function<void(Label&)> apply;
  bool redInk;  // the effect colour (red) shows around the white text
};
void PrintTo(const EffectCase& c, std::ostream* os) {
  *os << c.name;
}

class LabelEffects : public LabelTest, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(LabelEffects, DrawInTheirColourAroundTheText) {
  const EffectCase& c = GetParam();
  openSurface(200, 100);
  auto label = Label::createWithTTF("HOX", "font.ttf", 40);
  c.apply(*label);
  label->setPosition(Vec2(100, 50));
  scene->addChild(label);
  float cx, cy;
  Image img = render();
  EXPECT_TRUE(inkCentre(img, cx, cy)) << "white text present";
  EXPECT_EQ(inkCentre(img, cx, cy, Color4B(255, 0, 0, 255)), c.redInk) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Effects, LabelEffects,
    ::testing::Values(EffectCase{"plain", [](Label&) {}, false},
                      EffectCase{"outline", [](Label& l) { l.enableOutline(Color4B(255, 0, 0, 255), 3); },
                                 true},
                      EffectCase{"glow", [](Label& l) { l.enableGlow(Color4B(255, 0, 0, 255)); }, true},
                      EffectCase{"effectsOff",
                                 [](Label& l) {
                                   l.enableOutline(Color4B(255, 0, 0, 255), 3);
                                   l.disableEffects();
                                 },
                                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// The fill lies over its outline by the fill's coverage and alpha, the
// outline shows by its own alpha. The outline is stroked on both sides of the
// glyph's edge, so along the middle row of a thick "I" drawn over black one
// meets, from the stem's middle outwards: the fill alone, the fill over the
// inner half of the outline, the outer half alone, black.
struct OverCase {
  const char* name;
  Color4B text, outline;
  int outlineWidth;
  std::vector<Color4B> bands;  // as seen over black, from the stem's middle out
};
void PrintTo(const OverCase& c, std::ostream* os) {
  *os << c.name;
}

class LabelLayers : public LabelTest, public ::testing::WithParamInterface<OverCase> {};

TEST_P(LabelLayers, FillLiesOverItsOutline) {
  const OverCase& c = GetParam();
  openSurface(300, 240);
  auto label = Label::createWithTTF("I", "font.ttf", 200);
  label->setTextColor(c.text);
  if (c.outlineWidth > 0) label->enableOutline(c.outline, c.outlineWidth);
  label->setPosition(Vec2(150, 120));
  scene->addChild(label);
  const Image img = render();
  const int y = img.height / 2;
  // The stem's middle: the middle of the longest run of the first band.
  int best = 0, bestEnd = -1, run = 0;
  for (int x = 0; x < img.width; ++x) {
    run = zxtest::near(pixelAt(img, x, y), c.bands[0], 3) ? run + 1 : 0;
    if (run > best) best = run, bestEnd = x;
  }
  ASSERT_GE(best, 4) << "no stem of " << zxtest::describe(c.bands[0]);
  int x = bestEnd - best / 2;
  for (size_t i = 0; i < c.bands.size(); ++i) {
    // A filtered pixel or two may stand between two bands.
    for (int skip = 0; i > 0 && skip < 2 && x > 0 && !zxtest::near(pixelAt(img, x, y), c.bands[i], 3); ++skip)
      --x;
    int width = 0;
    for (; x >= 0 && zxtest::near(pixelAt(img, x, y), c.bands[i], 3); --x) ++width;
    EXPECT_GE(width, 2) << "band " << i << " " << zxtest::describe(c.bands[i]) << " missing before x = " << x
                        << ", which is " << zxtest::describe(pixelAt(img, std::max(0, x), y));
  }
}

const Color4B kWhite(255, 255, 255, 255), kRed(255, 0, 0, 255), kBlack(0, 0, 0, 255);

INSTANTIATE_TEST_SUITE_P(
    Layers, LabelLayers,
    ::testing::Values(OverCase{"opaque", kWhite, kRed, 3, {kWhite, kRed, kBlack}},
                      // Half the fill: grey alone, pink over the solid outline.
                      OverCase{"translucentFill",
                               Color4B(255, 255, 255, 128),
                               kRed,
                               3,
                               {Color4B(128, 128, 128, 255), Color4B(255, 128, 128, 255), kRed, kBlack}},
                      // A half-clear outline under solid fill: the fill hides its inner half.
                      OverCase{"translucentOutline",
                               kWhite,
                               Color4B(255, 0, 0, 128),
                               3,
                               {kWhite, Color4B(128, 0, 0, 255), kBlack}},
                      OverCase{"translucentAlone",
                               Color4B(255, 255, 255, 128),
                               kBlack,
                               0,
                               {Color4B(128, 128, 128, 255), kBlack}}),
    [](const auto& info) { return std::string(info.param.name); });

// A glow is a halo that fades to nothing inside the label's own quad: no
// glow colour on the quad's border, so the label never shows as a box.
TEST_F(LabelTest, GlowFadesOutBeforeTheEdgeOfTheLabel) {
  openSurface(500, 160);
  auto label = Label::createWithTTF("HOX glow", "font.ttf", 90);
  label->enableGlow(Color4B(255, 0, 0, 255));
  label->setPosition(Vec2(250, 80));
  scene->addChild(label);
  Image img = render();
  const Size s = label->getContentSize();
  const int x0 = int(std::ceil(250 - s.width / 2)), x1 = int(std::floor(250 + s.width / 2)) - 1;
  const int y0 = int(std::ceil(80 - s.height / 2)), y1 = int(std::floor(80 + s.height / 2)) - 1;
  ASSERT_GT(x1 - x0, 40);
  int lit = 0, soft = 0, edgeGlow = 0;
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const Color4B c = pixelAt(img, x, y);
      const bool border = x - x0 < 2 || x1 - x < 2 || y - y0 < 2 || y1 - y < 2;
      if (border) {
        edgeGlow = std::max(edgeGlow, int(c.r));
      } else if (c.r > 4 && c.g < c.r / 2) {
        ++lit;
        soft += c.r < 160;  // partly covered: the halo's fall-off
      }
    }
  }
  EXPECT_LE(edgeGlow, 8) << "glow colour on the label's edge";
  EXPECT_GT(lit, 200);
  EXPECT_GT(soft, lit / 4);
}

TEST_F(LabelTest, MissingFontGivesAnEmptyLabelAndOneLogLine) {
  openSurface(100, 50);
  std::vector<std::string> lines;
  setLogSink([&](const std::string& l) { lines.push_back(l); });
  auto a = Label::createWithTTF("score", "fonts/none.ttf", 20);
  auto b = Label::createWithTTF("other", "fonts/none.ttf", 20, Size(50, 20));
  a->setPosition(Vec2(50, 25));
  scene->addChild(a);
  scene->addChild(b);
  Image img = render();
  b->setString("changed");
  render();
  setLogSink(nullptr);
  EXPECT_EQ(a->getContentSize(), Size(0, 0));
  EXPECT_EQ(b->getContentSize(), Size(0, 0));
  int mentions = 0;
  for (const auto& l : lines) mentions += l.find("none.ttf") != std::string::npos;
  EXPECT_EQ(mentions, 1);
  float cx, cy;
  EXPECT_FALSE(inkCentre(img, cx, cy));
}

}  // namespace

// Font files are read at start-up, once: a label of a size not made before
// reads no file (the file may be gone by then, as on a card taken out).
TEST_F(LabelTest, FontFilesReadAtStartUpServeEverySizeLater) {
  openSurface(200, 100);
  std::filesystem::copy_file(dir / "font.ttf", dir / "startup.ttf");
  Label::readFonts({"startup.ttf"});
  std::filesystem::remove(dir / "startup.ttf");
  for (float size : {12.0f, 31.0f}) {
    SCOPED_TRACE(size);
    auto label = Label::createWithTTF("read once", "startup.ttf", size);
    EXPECT_GT(label->getContentSize().width, 0);
    EXPECT_GT(label->getContentSize().height, size * 0.8f);
  }
}
