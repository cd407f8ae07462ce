// Sprite sheets end to end: a rotated, trimmed frame read from a property
// list, its geometry and texture coordinates, the pixels the software
// renderer draws for it (also flipped), bad sheet files, and batching.
#include <gtest/gtest.h>

#include <string>

#include "RenderTestSupport.h"
#include "engine/PlistReader.h"
#include "engine/SdlRenderDevice.h"
#include "engine/Sprite.h"

using namespace zx;
using zxtest::near;
using zxtest::pixelAt;

namespace {

// The picture and dot colours use only 0 or 255 per channel, so a swapped or misplaced quadrant
// shows up clearly. Magenta fills the texels that belong to no frame, so seeing it means sampling
// went astray. Black is what the margin checks expect where nothing was drawn.
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255),
    kYellow(255, 255, 0, 255), kMagenta(255, 0, 255, 255), kBlack(0, 0, 0, 255);

// The frame "turned.png": an 8x4 picture (quadrants red, green / blue,
// white) trimmed out of a 12x8 source, stored turned 90 degrees clockwise at
// (2, 1) of an 8x12 texture. "dot.png" is a 2x2 yellow frame at (0, 10).
const char* kFormat2 = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>turned.png</key>
    <dict>
      <key>frame</key><string>{{2,1},{8,4}}</string>
      <key>offset</key><string>{-1,1}</string>
      <key>rotated</key><true/>
      <key>sourceColorRect</key><string>{{1,1},{8,4}}</string>
      <key>sourceSize</key><string>{12,8}</string>
    </dict>
    <!-- a plain frame -->
    <key>dot.png</key>
    <dict>
      <key>frame</key><string>{{0,10},{2,2}}</string>
      <key>offset</key><string>{0,0}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{2,2}</string>
    </dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>2</integer>
    <key>textureFileName</key><string>sheet.png</string>
  </dict>
</dict>
</plist>
)";

// The same two frames as kFormat2, spelled with the format 3 keys. Rectangles, offsets, rotation
// and source sizes must stay equal to kFormat2, because one set of expected corners and texture
// coordinates is checked against both lists.
const char* kFormat3 = R"(<?xml version="1.0"?>
<plist version="1.0"><dict>
  <key>frames</key><dict>
    <key>turned.png</key><dict>
      <key>aliases</key><array/>
      <key>spriteOffset</key><string>{-1,1}</string>
      <key>spriteSize</key><string>{8,4}</string>
      <key>spriteSourceSize</key><string>{12,8}</string>
      <key>textureRect</key><string>{{2,1},{8,4}}</string>
      <key>textureRotated</key><true/>
    </dict>
    <key>dot.png</key><dict>
      <key>spriteOffset</key><string>{0,0}</string>
      <key>spriteSourceSize</key><string>{2,2}</string>
      <key>textureRect</key><string>{{0,10},{2,2}}</string>
      <key>textureRotated</key><false/>
    </dict>
  </dict>
  <key>metadata</key><dict>
    <key>format</key><integer>3</integer>
    <key>realTextureFileName</key><string>sheet.png</string>
  </dict>
</dict></plist>
)";

// Gives its tests a small texture and a matching property list in the test directory. The texel
// layout written here and the rectangles in the two lists describe the same sheet, so neither can
// change alone.
class SheetTest : public zxtest::OffscreenTest {
 protected:
  // In the 8x12 texture the turned frame fills columns 2 to 5 of rows 1 to 8, and the dot fills
  // columns 0 and 1 of rows 10 and 11. The list is always saved as sheet.plist, whichever format
  // it holds.
  void writeSheet(const char* plist) {
    Image tex = solid(8, 12, kMagenta);  // anything sampled outside a frame shows
    for (int xs = 0; xs < 4; ++xs) {
      for (int ys = 0; ys < 8; ++ys) {
        // Stored turned clockwise: stored (xs, ys) is picture column ys, row 3 - xs.
        int col = ys, row = 3 - xs;
        // For example, stored (0, 0) is column 0, row 3, so blue; stored (3, 0) is column 0, row
        // 0, so red; stored (3, 7) is column 7, row 0, so green.
        Color4B c = row < 2 ? (col < 4 ? kRed : kGreen) : (col < 4 ? kBlue : kWhite);
        setPixel(tex, 2 + xs, 1 + ys, c);
      }
    }
    for (int x = 0; x < 2; ++x)
      for (int y = 10; y < 12; ++y) setPixel(tex, x, y, kYellow);
    // The name has to match textureFileName and realTextureFileName in the lists, since that is
    // how the loader finds the picture.
    writePng("sheet.png", tex);
    writeText("sheet.plist", plist);
  }
};

struct Format {
  const char* name;
  const char* plist;
};
// GoogleTest calls this when it reports a parameter; without it, the struct would be printed as
// raw bytes.
void PrintTo(const Format& f, std::ostream* os) {
  *os << f.name;
}

class SheetFormats : public SheetTest, public ::testing::WithParamInterface<Format> {};

// Loads the sheet through the cache and checks the quad the sprite computes, without drawing. The
// content size must be the untrimmed 12x8, while the quad covers just the trimmed box. Centring
// 8x4 in 12x8 leaves margins of 2 and 2; the offset (-1, 1) moves the lower-left corner to (1, 3),
// and the upper-right is then (9, 7).
TEST_P(SheetFormats, RotatedTrimmedFrameHasSourceSizeAndTurnedTextureCoordinates) {
  openSurface(48, 32);
  writeSheet(GetParam().plist);
  ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
  auto s = Sprite::createWithSpriteFrameName("turned.png");
  ASSERT_TRUE(s->getSpriteFrame());
  EXPECT_TRUE(s->getSpriteFrame()->rotated);
  EXPECT_EQ(s->getContentSize(), Size(12, 8));

  // Both arrays run lower-left, lower-right, upper-right, upper-left. The listed size 8x4 is the
  // upright one, so the stored region is 4 wide and 8 high: u goes from 2/8 to 6/8 and v from 1/12
  // to 9/12. Along the picture's bottom edge it is therefore v that changes, not u.
  Vec2 corners[4], uvs[4];
  ASSERT_TRUE(s->computeQuad(corners, uvs));
  // The trimmed 8x4 box sits in the 12x8 source, shifted by the offset (-1, 1).
  const Vec2 wantCorners[4] = {{1, 3}, {9, 3}, {9, 7}, {1, 7}};
  // Turned clockwise: the picture's lower-left is the stored region's top-left.
  const Vec2 wantUvs[4] = {
      {2.f / 8, 1.f / 12}, {2.f / 8, 9.f / 12}, {6.f / 8, 9.f / 12}, {6.f / 8, 1.f / 12}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(corners[i].x, wantCorners[i].x) << "corner " << i;
    EXPECT_FLOAT_EQ(corners[i].y, wantCorners[i].y) << "corner " << i;
    EXPECT_FLOAT_EQ(uvs[i].x, wantUvs[i].x) << "uv " << i;
    EXPECT_FLOAT_EQ(uvs[i].y, wantUvs[i].y) << "uv " << i;
  }
}

// The case name becomes part of the test name, so it must be unique within the suite and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Plist, SheetFormats,
                         ::testing::Values(Format{"format2", kFormat2}, Format{"format3", kFormat3}),
                         [](const auto& info) { return std::string(info.param.name); });

// One way of flipping and what it should look like. Flipping mirrors the whole 12x8 source, so the
// box moves as well as its colours. Upright, the left margin is 1 source pixel, or 4 on screen;
// flipped in x, the former right margin of 12 - 9 = 3 is on the left, giving boxX 12. In y the
// margins 1 and 3 swap in the same way.
struct PixelCase {
  const char* name;
  bool flipX, flipY;
  int boxX, boxY;          // trimmed box, device pixels from the top-left
  Color4B tl, tr, bl, br;  // the box's quadrants as seen on screen
};
void PrintTo(const PixelCase& c, std::ostream* os) {
  *os << c.name;
}

class RenderedFrame : public SheetTest, public ::testing::WithParamInterface<PixelCase> {};

// Draws the frame and samples the screen, so reading the list, the quad, the texture coordinates
// and the renderer all have to agree.
TEST_P(RenderedFrame, ShowsThePictureUprightAtItsTrimmedPlace) {
  const PixelCase& c = GetParam();
  openSurface(48, 32);
  writeSheet(kFormat2);
  ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
  auto s = Sprite::createWithSpriteFrameName("turned.png");
  // With the anchor in the lower-left corner and the position left at its default, the scaled
  // source lines up with the surface, and the box coordinates follow from the margins alone.
  s->setAnchorPoint(Vec2(0, 0));
  s->setScale(4);  // the 12x8 source fills the 48x32 surface
  s->setFlippedX(c.flipX);
  s->setFlippedY(c.flipY);
  scene->addChild(s);
  Image img = render();
  ASSERT_EQ(img.width, 48);
  ASSERT_EQ(img.height, 32);
  // Quadrants are 16x8 pixels; look at their centres.
  const struct {
    // The box is 32x16 on screen, so the quadrant centres lie 8 or 24 across and 4 or 12 down from
    // its top-left corner. Sampling there keeps clear of filtered edges.
    int x, y;
    Color4B want;
    const char* where;
  } probes[] = {{c.boxX + 8, c.boxY + 4, c.tl, "top-left"},
                {c.boxX + 24, c.boxY + 4, c.tr, "top-right"},
                {c.boxX + 8, c.boxY + 12, c.bl, "bottom-left"},
                {c.boxX + 24, c.boxY + 12, c.br, "bottom-right"}};
  for (const auto& p : probes) {
    Color4B got = pixelAt(img, p.x, p.y);
    EXPECT_TRUE(near(got, p.want)) << c.name << " " << p.where << " got " << zxtest::describe(got);
  }
  // Trimmed-away margins stay clear.
  const int outside[][2] = {{c.boxX - 2, c.boxY + 8},
                            {c.boxX + 34, c.boxY + 8},
                            {c.boxX + 16, c.boxY - 2},
                            {c.boxX + 16, c.boxY + 18}};
  // Each point lies 2 screen pixels beyond the box, half a source pixel at scale 4. A box
  // misplaced by one source pixel would still pass at the quadrant centres but would cover one of
  // these points.
  for (const auto& o : outside) {
    if (o[0] < 0 || o[0] >= 48 || o[1] < 0 || o[1] >= 32) continue;
    EXPECT_TRUE(near(pixelAt(img, o[0], o[1]), kBlack)) << c.name << " margin at " << o[0] << "," << o[1];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Flips, RenderedFrame,
    ::testing::Values(PixelCase{"upright", false, false, 4, 4, kRed, kGreen, kBlue, kWhite},
                      PixelCase{"flipX", true, false, 12, 4, kGreen, kRed, kWhite, kBlue},
                      PixelCase{"flipY", false, true, 4, 12, kBlue, kWhite, kRed, kGreen},
                      PixelCase{"flipXY", true, true, 12, 12, kWhite, kBlue, kGreen, kRed}),
    [](const auto& info) { return std::string(info.param.name); });

// The 2x2 dot grows to 32x32 and spans the full height of the surface, so pixel (16, 16) is well
// inside it. Over black, red comes out as 255 * 128 / 255 = 128, while the tint takes green to 0.
TEST_F(SheetTest, TintAndOpacityReachThePixels) {
  openSurface(48, 32);
  writeSheet(kFormat2);
  ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
  auto s = Sprite::createWithSpriteFrameName("dot.png");
  s->setAnchorPoint(Vec2(0, 0));
  s->setScale(16);
  s->setColor(Color3B(255, 0, 0));  // yellow tinted red is red
  s->setOpacity(128);
  scene->addChild(s);
  Color4B got = pixelAt(render(), 16, 16);
  EXPECT_NEAR(got.r, 128, 6);
  EXPECT_LE(got.g, 6);
}

// The list is a std::string because several cases are assembled at run time. A null frame name
// skips the check it belongs to.
struct BadSheet {
  const char* name;
  std::string plist;
  bool writeTexture;
  bool loads;
  const char* frameExpected;  // loaded frame, or null
  const char* frameMissing;   // frame that must not be there, or null
};
void PrintTo(const BadSheet& c, std::ostream* os) {
  *os << c.name;
}

class BadSheets : public SheetTest, public ::testing::WithParamInterface<BadSheet> {};

// A sheet that cannot be used makes the call return false, while a sheet with one unusable frame
// still returns true and keeps the others. A name that was not loaded must still yield a sprite of
// size zero, so callers need no null check.
TEST_P(BadSheets, AreRefusedOrSkippedWithoutHarm) {
  const BadSheet& c = GetParam();
  openSurface(16, 16);
  writeSheet(kFormat2);  // the texture
  // Removed before loading, so the list is sound and only its picture is absent.
  if (!c.writeTexture) std::filesystem::remove(dir / "sheet.png");
  writeText("bad.plist", c.plist);
  EXPECT_EQ(SpriteFrameCache::getInstance().addSpriteFramesWithFile("bad.plist"), c.loads) << c.name;
  if (c.frameExpected) {
    EXPECT_TRUE(SpriteFrameCache::getInstance().hasFrame(c.frameExpected)) << c.name;
  }
  if (c.frameMissing) {
    EXPECT_FALSE(SpriteFrameCache::getInstance().hasFrame(c.frameMissing)) << c.name;
    auto s = Sprite::createWithSpriteFrameName(c.frameMissing);  // an empty sprite, never null
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
  }
}

// Wraps frame entries in a minimal format 2 list that points at the texture from writeSheet.
std::string sheetWith(const std::string& frames) {
  return "<plist><dict><key>frames</key><dict>" + frames +
         "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
         "<key>textureFileName</key><string>sheet.png</string></dict></dict></plist>";
}

// Writes neither offset nor sourceSize, so the cases expecting ok.png also need the loader to
// manage without them. The name and rectangle go in unescaped, which lets a case pass an entity or
// a broken rectangle.
std::string frame(const std::string& name, const std::string& rect, bool rotated) {
  return "<key>" + name + "</key><dict><key>frame</key><string>" + rect + "</string><key>rotated</key>" +
         (rotated ? "<true/>" : "<false/>") + "</dict>";
}

// Every opened array is closed again, so the text is well formed at any depth: n = 2 gives two
// opening tags followed by two closing ones. At 5000 levels the loader has to return false instead
// of running out of stack.
std::string deepArrays(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "<array>";
  for (int i = 0; i < n; ++i) s += "</array>";
  return "<plist><dict><key>frames</key>" + s + "</dict></plist>";
}

// The truncated list stops before its first closing dict tag. In frameOutsideTexture, wide.png is
// turned and so 4 texels wide in the sheet: starting at x = 6 it would end at 10, past the
// texture's width of 8.
INSTANTIATE_TEST_SUITE_P(
    Files, BadSheets,
    ::testing::Values(
        BadSheet{"notXml", "just some words", true, false, nullptr, "a.png"},
        BadSheet{"truncated", std::string(kFormat2).substr(0, 300), true, false, nullptr, "turned.png"},
        BadSheet{"noFrames", "<plist><dict><key>metadata</key><dict/></dict></plist>", true, false, nullptr,
                 nullptr},
        BadSheet{"hostileNesting", deepArrays(5000), true, false, nullptr, nullptr},
        BadSheet{"textureMissing", kFormat2, false, false, nullptr, "turned.png"},
        // A frame reaching past the texture would sample outside it: skipped, the rest load.
        BadSheet{
            "frameOutsideTexture",
            sheetWith(frame("ok.png", "{{0,10},{2,2}}", false) + frame("wide.png", "{{6,1},{8,4}}", true)),
            true, true, "ok.png", "wide.png"},
        BadSheet{"garbageRect",
                 sheetWith(frame("ok.png", "{{0,10},{2,2}}", false) + frame("junk.png", "{{x}}", false)),
                 true, true, "ok.png", "junk.png"},
        BadSheet{"entityName", sheetWith(frame("a&amp;b.png", "{{0,10},{2,2}}", false)), true, true,
                 "a&b.png", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct BatchCase {
  const char* name;
  // One letter per sprite in draw order: d = sheet frame, o = another image,
  // c = an image with no pixel to show (an animation's blank frame).
  const char* order;
  int drawCalls;
};
void PrintTo(const BatchCase& c, std::ostream* os) {
  *os << c.name;
}

class Batching : public SheetTest, public ::testing::WithParamInterface<BatchCase> {};

// Counts the draw calls of a single frame. Sprites that follow each other with the same texture
// share one call, and a change of texture starts another.
TEST_P(Batching, OneDrawCallPerRunOfSameTextureSprites) {
  const BatchCase& c = GetParam();
  openSurface(64, 64);
  writeSheet(kFormat2);
  writePng("other.png", solid(4, 4, kBlue));
  writePng("blank.png", solid(4, 4, Color4B(255, 255, 255, 0)));
  ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile("sheet.plist"));
  std::string order = c.order;
  for (size_t i = 0; i < order.size(); ++i) {
    // Sheet sprites alternate between the two frames by index, so a run has to hold together
    // across different frames of one texture, and across turned and upright ones.
    auto s = order[i] == 'd'   ? Sprite::createWithSpriteFrameName(i % 2 ? "dot.png" : "turned.png")
             : order[i] == 'o' ? Sprite::create("other.png")
                               : Sprite::create("blank.png");
    // The remainders spread the sprites while keeping both coordinates between 4 and 59 on the
    // 64x64 surface, so none is lost off screen and missing from the count.
    s->setPosition(Vec2(float(4 + (i * 7) % 56), float(4 + (i * 13) % 56)));
    scene->addChild(s);
  }
  auto* device = dynamic_cast<SdlRenderDevice*>(&platform->renderDevice());
  ASSERT_TRUE(device);
  // The device's counter keeps running, so the frame's share is the difference around render().
  // Comparing it with the renderer's own figure shows that the reported count is what really
  // reached the device.
  const int64_t before = device->drawCalls();
  render();
  EXPECT_EQ(renderer->drawCallsLastFrame(), c.drawCalls) << c.name;
  EXPECT_EQ(device->drawCalls() - before, c.drawCalls) << c.name;
}

// In dodo the textures alternate and draw order must hold, so nothing can be merged and four calls
// remain. In ddcdcd the blanks have a texture of their own, yet the four sheet sprites still form
// one run.
INSTANTIATE_TEST_SUITE_P(
    Orders, Batching,
    ::testing::Values(BatchCase{"fortySheetSprites", "dddddddddddddddddddddddddddddddddddddddd", 1},
                      BatchCase{"twoRuns", "ddddoooo", 2}, BatchCase{"alternating", "dodo", 4},
                      // Nothing to show: no draw call, and the sheet's run goes on.
                      BatchCase{"blankBetween", "ddcdcd", 1}, BatchCase{"onlyBlank", "cc", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The key and value are looked up only when ok is true; rejected texts leave them empty.
struct PlistCase {
  const char* name;
  const char* text;
  bool ok;
  const char* key;
  const char* value;
};
void PrintTo(const PlistCase& c, std::ostream* os) {
  *os << c.name;
}

class PlistText : public ::testing::TestWithParam<PlistCase> {};

// Parses text directly, with no surface or files. Broken text must also produce an error message,
// and the test then ends, since there is no value to look up.
TEST_P(PlistText, ReadsValuesAndRejectsBrokenText) {
  const PlistCase& c = GetParam();
  PlistValue v;
  std::string error;
  ASSERT_EQ(PlistReader::parse(c.text, v, error), c.ok) << c.name << ": " << error;
  if (!c.ok) {
    EXPECT_FALSE(error.empty());
    return;
  }
  // The lookup goes straight to the key, so the parsed value stands for the dictionary inside the
  // plist element, not for the element itself.
  const PlistValue* got = v.find(c.key);
  ASSERT_TRUE(got) << c.name;
  EXPECT_EQ(got->text, c.value) << c.name;
}

// Decimal 65 is A and hexadecimal 42 is B. CDATA content keeps its angle brackets as plain text,
// and an empty true element reads as the text "true".
INSTANTIATE_TEST_SUITE_P(
    Text, PlistText,
    ::testing::Values(
        PlistCase{"entities",
                  "<plist><dict><key>k</key><string>&lt;a&gt; &amp; &#65;&#x42;</string></dict></plist>",
                  true, "k", "<a> & AB"},
        PlistCase{"commentsAndCdata",
                  "<?xml version='1.0'?><!-- c --><plist version=\"1.0\"><dict><!-- x --><key>k</key>"
                  "<string><![CDATA[<raw>]]></string></dict></plist>",
                  true, "k", "<raw>"},
        PlistCase{"selfClosing", "<plist><dict><key>k</key><string/><key>t</key><true/></dict></plist>", true,
                  "t", "true"},
        PlistCase{"unknownEntity", "<plist><dict><key>k</key><string>&nope;</string></dict></plist>", false,
                  "", ""},
        PlistCase{"mismatchedClose", "<plist><dict><key>k</key><string>v</integer></dict></plist>", false, "",
                  ""},
        PlistCase{"valueWithoutKey", "<plist><dict><string>v</string></dict></plist>", false, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Linear filtering mixes in the colour of clear neighbours, which would darken the rim of a shape
// if they stayed black. Each clear pixel checked here takes the average of the inked pixels among
// its eight neighbours: between red and blue that is 255 / 2 = 127 after rounding down. Clear
// neighbours do not count, and alpha stays 0, so the shape does not grow.
TEST(ImageEdges, ClearPixelsBesideInkTakeItsColourButStayClear) {
  // Row: opaque red, clear, clear; row below: clear, opaque blue, clear.
  Image img = zxtest::OffscreenTest::solid(3, 2, Color4B(0, 0, 0, 0));
  const Color4B red(255, 0, 0, 255), blue(0, 0, 255, 255);
  auto set = [&](int x, int y, Color4B c) {
    // Four bytes per pixel in rows of 3, so (1, 1) starts at byte (1 * 3 + 1) * 4 = 16. The 3 must
    // follow the image width above.
    uint8_t* p = &img.rgba[(size_t(y) * 3 + size_t(x)) * 4];
    p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
  };
  set(0, 0, red);
  set(1, 1, blue);
  bleedTransparentEdges(img);
  EXPECT_EQ(pixelAt(img, 0, 0), red);
  EXPECT_EQ(pixelAt(img, 1, 1), blue);
  EXPECT_EQ(pixelAt(img, 1, 0), Color4B(127, 0, 127, 0));  // beside both
  EXPECT_EQ(pixelAt(img, 2, 0), Color4B(0, 0, 255, 0));    // diagonal to blue only
  EXPECT_EQ(pixelAt(img, 0, 1), Color4B(127, 0, 127, 0));
}

}  // namespace
