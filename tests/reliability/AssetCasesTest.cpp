// Malformed content files never crash or hang the game: each case replaces
// one file of the real asset tree and plays briefly headless (dive into the
// ground). The game must exit cleanly within its time and, where the body
// outlines are intact, the dive must still end the run (broken patterns leave
// the lanes empty). A file the game cannot run without that is gone, and a bad
// input script, are refused at start-up with exit 2 and named; a missing
// sound is only silence.
#include <gtest/gtest.h>

#include "GameProcess.h"
#include "tests/support/AssetMirror.h"

namespace {

using namespace reliability;
using zxtest::mirrorAssets;

std::string nested(int depth) {
  return std::string(depth, '[') + std::string(depth, ']');
}

std::string outline(const std::string& body, const std::string& origin, const std::string& points) {
  return R"({"rigidBodies":[{"name":")" + body + R"(","origin":)" + origin + R"(,"polygons":[[)" + points +
         "]]}]}";
}

std::string bigPattern() {
  std::string s = R"({"obstacles":[{"level":"easiestnr","0":[)";
  for (int i = 0; i < 5000; ++i)
    s += std::string(i ? "," : "") + R"({"x":0.)" + std::to_string(i % 10) + R"(,"y":0.5,"type":0})";
  return s + "]}]}";
}

// A PNG of 69 bytes whose header says `width` x `height`: its pixels are
// never there, only the promise of them.
std::string pngClaiming(uint32_t width, uint32_t height) {
  std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
  for (uint32_t v : {width, height})
    for (int shift = 24; shift >= 0; shift -= 8) png += char((v >> shift) & 0xff);
  png += std::string("\x08\x06\0\0\0", 5);
  return png + std::string(69 - png.size(), '\0');
}

struct AssetCase {
  const char* what;
  const char* file;     // asset to replace ("" for none)
  std::string content;  // its new content; "<missing>" removes it
  bool badScript = false;
  // The dive ends the run: not when an outline or a sheet is broken, as the
  // fallback bodies (the copter's box, outline-less ground) touch nothing.
  bool runEnds = false;
  // Refused at start-up, naming the file (its name without the folder).
  bool refused = false;
  const char* says = "";  // a log line the game must write
};

TEST(AssetCases, MalformedFilesGetTheFallbackNeverACrashOrAHang) {
  const std::string box = R"([{"x":0.1,"y":0.1},{"x":0.9,"y":0.1},{"x":0.9,"y":0.5}])";
  const AssetCase cases[] = {
      {"copter outlines missing", "Cop.json", "<missing>", false, false, true},
      {"copter outlines not JSON", "Cop.json", "{\"rigidBodies\": [ {"},
      {"copter outlines empty", "Cop.json", ""},
      {"copter outlines nested a million deep", "Cop.json", nested(1000000)},
      {"copter outline at 1e38", "Cop.json",
       outline("copter1", R"({"x":0.5,"y":0.5})", R"({"x":1e38,"y":0},{"x":0,"y":1e38},{"x":1e38,"y":1e38})"),
       false, false},
      {"copter outline at 1e300", "Cop.json",
       outline("copter1", R"({"x":0.5,"y":0.5})",
               R"({"x":1e300,"y":0},{"x":0,"y":1e300},{"x":-1e300,"y":1})"),
       false, false},
      {"copter origin thousands of metres away", "Cop.json",
       outline("copter1", R"({"x":4000,"y":-9000})", box)},
      {"copter outline a sliver", "Cop.json",
       outline("copter1", R"({"x":0.5,"y":0.5})", R"({"x":0,"y":0},{"x":1,"y":0},{"x":0.5,"y":0.0000001})"),
       false, false},
      {"rock outlines not JSON", "obsshape.json", "[1,2,"},
      {"rock outlines at 1e38", "obsshape.json",
       outline("rock", R"({"x":0.5,"y":0.5})", R"({"x":1e38,"y":0},{"x":0,"y":1e38},{"x":1e38,"y":1e38})")},
      {"rock origin far away", "obsshape.json", outline("rock", R"({"x":-5000,"y":0.5})", box)},
      {"patterns missing", "obsPattern.json", "<missing>", false, false, true},
      {"rock outlines missing", "obsshape.json", "<missing>", false, false, true},
      {"a font missing", "fonts/SimpleText.ttf", "<missing>", false, false, true},
      {"a sheet's texture missing", "common/commonsheet1.png", "<missing>", false, false, true},
      {"a sound missing", "explosion.ogg", "<missing>", false, true},
      {"patterns not JSON", "obsPattern.json", "{\"obstacles\":[{\"level\":", false, true},
      {"patterns nested deep", "obsPattern.json", nested(200000), false, true},
      {"pattern places far away", "obsPattern.json",
       R"({"obstacles":[{"level":"easiestnr","0":[{"x":1e300,"y":-1e300,"type":0},{"x":0.5,"y":0.5,"type":-1}]}]})",
       false, true},
      {"pattern rock types unknown", "obsPattern.json",
       R"({"obstacles":[{"level":"easiestnr","0":[{"x":0.5,"y":0.5,"type":99},{"x":0.6,"y":0.5,"type":-7}]}]})",
       false, true},
      {"a pattern of 5000 rocks", "obsPattern.json", bigPattern(), false, true},
      // A sheet or its texture that will not decode is refused like a missing one.
      {"a sheet that is not a property list", "firstRes/obsheetfirstres.plist",
       "<plist><dict><key>frames</key><dict>", false, false, true},
      {"a sheet without frames", "common/commonsheet1.plist", "<plist><dict></dict></plist>", false, false,
       true},
      {"a sheet's texture that is not an image", "firstRes/obsheetfirstres.png", std::string(4096, 'x'),
       false, false, true},
      {"a sheet's texture claiming 65535 x 65535", "common/commonsheet1.png", pngClaiming(65535, 65535),
       false, false, true},
      {"a sheet's texture claiming 16384 x 16384", "firstRes/zephyrixsheet.png", pngClaiming(16384, 16384),
       false, false, true},
      // Loose images and files too big for their kind: the fallback, at once.
      {"the background claiming 65535 x 65535", "firstRes/layerbg.png", pngClaiming(65535, 65535), false,
       true, false, "65535 x 65535 pixels"},
      {"the gigantic rock claiming 16384 x 16384", "firstRes/gigrock.png", pngClaiming(16384, 16384), false,
       true, false, "16384 x 16384 pixels"},
      {"copter outlines of 64 MB of spaces", "Cop.json", std::string(64 << 20, ' '), false, false, false,
       "refused"},
      {"patterns holding a 64 MB number array", "obsPattern.json",
       "{\"obstacles\":[" + std::string(32 << 20, '1').replace(1, 1, ",") + "]}", false, true, false,
       "refused"},
      {"a bad input script", "", "", true},
  };
  for (const AssetCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir("asset");
    const fs::path assets = dir.path / "assets";
    mirrorAssets(ZX_ASSET_DIR, assets);
    if (c.file[0]) {
      const fs::path target = assets / c.file;
      ASSERT_TRUE(fs::exists(target)) << target;
      fs::remove(target);
      if (c.content != "<missing>") std::ofstream(target, std::ios::binary) << c.content;
    }
    const std::string script = dir.file("dive.txt");
    std::ofstream(script) << (c.badScript ? "10 key sideways left\n" : "1 key down right\n");
    const Outcome o =
        runGame({"--headless", "--start", "run", "--size", "1280x720", "--frames", "700", "--assets",
                 assets.string(), "--profile", dir.file("profile.db"), "--input", script},
                dir.file("stderr.txt"), 60);
    EXPECT_FALSE(o.timedOut) << "a hang";
    EXPECT_EQ(o.signal, 0) << "a crash\n" << o.err.substr(0, 4000);
    if (c.badScript) {
      EXPECT_EQ(o.exitCode, 2);
      EXPECT_NE(o.err.find("--input"), std::string::npos) << o.err;
      continue;
    }
    if (c.refused) {
      EXPECT_EQ(o.exitCode, 2) << o.err.substr(0, 4000);
      const size_t at = o.err.find("zephyrix: asset folder");
      if (at == std::string::npos) {
        ADD_FAILURE() << "not refused at start-up\n" << o.err.substr(0, 4000);
        continue;
      }
      const std::string line = o.err.substr(at, o.err.find('\n', at) - at);
      EXPECT_NE(line.find(fs::path(c.file).filename().string()), std::string::npos) << line;
      continue;
    }
    EXPECT_EQ(o.exitCode, 0) << o.err.substr(0, 4000);
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err.substr(0, 4000);
    if (c.runEnds) {
      EXPECT_NE(o.err.find("screen Game Over"), std::string::npos) << "the dive never ended the run\n"
                                                                   << o.err.substr(0, 4000);
    }
  }
}

}  // namespace
