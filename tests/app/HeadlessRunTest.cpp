// Runs the real zephyrix binary headless and checks what a player would see
// and what the run leaves behind.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "engine/ImageIO.h"
#include "engine/SettingsStore.h"
#include "tests/support/AssetMirror.h"

namespace {

// What one run of the binary left behind. exitCode stays -1 unless the process ended by itself; a
// real exit code is 0 to 255, so -1 cannot be mistaken for one.
struct RunResult {
  int exitCode = -1;
  std::string out, err;
};

// Reads the file byte for byte. A file that cannot be opened gives an empty string and no error,
// so callers check the content or the number of lines.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Splits at line ends. A newline at the very end adds no empty line, so a trace of 330 rows gives
// 330 entries.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The base class opens the profile and SetUp closes it again before the first run. A test that
// wants to prepare or read the profile opens the store by path and closes it before the next run.
// Runs within one test share that profile, so what one saves the next one finds.
class HeadlessRun : public TempProfile {
 protected:
  void SetUp() override {
    TempProfile::SetUp();
    zx::SettingsStore::getInstance().close();  // the binary owns the file
  }
  // Starts the binary through the shell and waits for it, then reads its two output streams back
  // from files. The SDL drivers named here need neither a sound device nor a display. args goes
  // into the command as it is, so callers put single quotes around paths. Each run overwrites the
  // output files of the one before.
  RunResult run(const std::string& args) {
    const std::string out = (dir / "stdout.txt").string(), err = (dir / "stderr.txt").string();
    const std::string cmd = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen " ZX_BINARY_DIR "/zephyrix " +
                            args + " --profile '" + profilePath() + "' >'" + out + "' 2>'" + err + "'";
    RunResult r;
    const int status = std::system(cmd.c_str());
    // std::system gives a wait status, not the exit code: on Linux an exit with 2 comes back as
    // 512, and WEXITSTATUS turns it into 2 again.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
  }
};

TEST_F(HeadlessRun, SurfaceSizePicksClassLine) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"1920x1080", "First"}, {"854x480", "Second Resolution"}, {"1024x768", "Third"}, {"1280x1024", "Else"}};
  const std::vector<std::string> all = {"First", "Second Resolution", "Third", "Else"};
  for (const auto& [size, line] : cases) {
    const RunResult r = run("--headless --size " + size + " --frames 30");
    EXPECT_EQ(r.exitCode, 0) << size << "\n" << r.err;
    // Whole lines are compared, so a longer message that merely contains the word First does not
    // count. The class line must come exactly once and no other class's line at all.
    int matches = 0, others = 0;
    for (const auto& l : lines(r.err)) {
      matches += l == line;
      for (const auto& o : all) others += (o != line && l == o);
    }
    EXPECT_EQ(matches, 1) << size << "\n" << r.err;
    EXPECT_EQ(others, 0) << size;
  }
}

TEST_F(HeadlessRun, SplashScreenshotIsImageCentredOnBlack) {
  // Red, green and blue of one pixel; alpha is left out. Rows lie one after the other at four
  // bytes a pixel, so (960, 540) in a picture 1920 wide starts at byte (540 * 1920 + 960) * 4 =
  // 4151040. The point must lie inside the picture, as nothing checks it here.
  auto px = [](const zx::Image& img, int x, int y) {
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  // A small splash of one colour in a copy of the asset folder shows where the
  // image lands and that everything around it is black. 400 x 300 design units
  // at 1920 x 1080 (0.75 pixels per unit) are 300 x 225 pixels.
  const auto assets = dir / "assets";
  zxtest::mirrorAssets(ZX_ASSET_DIR, assets);
  // The smaller copies have to go as well: at 0.75 pixels per unit the game would read the
  // three-quarter copy and show its own art instead of the card.
  for (const char* file : {"splashscreen.png", "splashscreen_50.qoi", "splashscreen_75.qoi"})
    std::filesystem::remove(assets / "firstRes" / file);
  zx::Image card;
  card.width = 400;
  card.height = 300;
  card.rgba.assign(static_cast<size_t>(card.width) * card.height * 4, 0);
  for (size_t i = 0; i < card.rgba.size(); i += 4) {
    card.rgba[i] = 200;
    card.rgba[i + 1] = 120;
    card.rgba[i + 2] = 40;
    // Opaque, so the probes find the exact colour and no blend with what lies behind.
    card.rgba[i + 3] = 255;
  }
  ASSERT_TRUE(zx::savePng(card, (assets / "firstRes" / "splashscreen.png").string()));
  const std::string shot = (dir / "card.png").string();
  const RunResult r = run("--headless --size 1920x1080 --frames 10 --assets '" + assets.string() +
                          "' --screenshot 5:'" + shot + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  zx::Image img;
  ASSERT_TRUE(zx::loadImageFile(shot, img)) << "no screenshot written\n" << r.err;
  ASSERT_EQ(img.width, 1920);
  ASSERT_EQ(img.height, 1080);
  const std::vector<int> orange = {200, 120, 40}, black = {0, 0, 0};
  struct Probe {
    int x, y;
    const std::vector<int>* colour;
  };
  // The 300 x 225 box around (960, 540) spans x 810 to 1110 and y 427.5 to 652.5. The probes stay
  // two pixels or more away from each edge, where scaling may mix the colours: 812 is inside, 805
  // outside. The four corners show that the black reaches the whole screen.
  const std::vector<Probe> probes = {{960, 540, &orange}, {812, 540, &orange},  {1107, 540, &orange},
                                     {960, 430, &orange}, {960, 650, &orange},  {805, 540, &black},
                                     {1115, 540, &black}, {960, 420, &black},   {960, 660, &black},
                                     {0, 0, &black},      {1919, 1079, &black}, {0, 1079, &black},
                                     {1919, 0, &black}};
  for (const auto& p : probes) EXPECT_EQ(px(img, p.x, p.y), *p.colour) << p.x << "," << p.y;

  // With the game's own art the splash is there too.
  const std::string real = (dir / "splash.png").string();
  const RunResult g = run("--headless --size 1920x1080 --frames 10 --screenshot 5:'" + real + "'");
  ASSERT_EQ(g.exitCode, 0) << g.err;
  ASSERT_TRUE(zx::loadImageFile(real, img)) << g.err;
  const auto centre = px(img, 960, 540);
  // The three channels add up to 765 at most, so 30 only rules out black and does not tie the test
  // to the art.
  EXPECT_GT(centre[0] + centre[1] + centre[2], 30) << "centre is black: splash image missing?";
}

// A picture of one colour, w x h pixels.
zx::Image solid(int w, int h, std::vector<int> rgb) {
  zx::Image img;
  img.width = w;
  img.height = h;
  img.rgba.resize(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < img.rgba.size(); i += 4) {
    // rgb must hold three values from 0 to 255; the cast would wrap larger ones.
    for (int c = 0; c < 3; ++c) img.rgba[i + c] = static_cast<uint8_t>(rgb[c]);
    img.rgba[i + 3] = 255;
  }
  return img;
}

// The simplest valid QOI file: its header, one whole-pixel chunk per pixel,
// the end marker.
void writeQoi(const zx::Image& img, const std::filesystem::path& path) {
  std::ofstream out(path, std::ios::binary);
  // QOI stores its sizes with the high byte first, whatever the machine's own order: 300 is
  // written as 00 00 01 2C.
  auto be32 = [&](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.put(static_cast<char>((v >> shift) & 0xFF));
  };
  out.write("qoif", 4);
  be32(static_cast<uint32_t>(img.width));
  be32(static_cast<uint32_t>(img.height));
  // Four channels, and colour space 0, which is sRGB with linear alpha.
  out.put(4).put(0);
  for (size_t i = 0; i < img.rgba.size(); i += 4) {
    // The tag 0xFF announces a full RGBA pixel, so each one takes five bytes and nothing is
    // compressed. A 300 x 225 picture has 67500 pixels and takes 337500 bytes between the header
    // and the end marker.
    out.put(static_cast<char>(0xFF));
    out.write(reinterpret_cast<const char*>(&img.rgba[i]), 4);
  }
  for (int i = 0; i < 7; ++i) out.put(0);
  out.put(1);
}

// The splash also ships smaller: the game reads the smallest copy with at
// least a pixel per screen pixel, and it covers the same part of the screen
// as the full image would. A copy that will not decode leaves the full one.
TEST_F(HeadlessRun, SplashReadsTheSmallestCopyThatFillsTheScreen) {
  // Each file gets its own colour, so the colour on screen tells which file was read: orange for
  // the full image, blue for the copy.
  const std::vector<int> orange = {200, 120, 40}, blue = {30, 60, 220}, black = {0, 0, 0};
  const auto good = dir / "good", broken = dir / "broken";
  for (const auto& root : {good, broken}) {
    zxtest::mirrorAssets(ZX_ASSET_DIR, root);
    for (const char* file : {"splashscreen.png", "splashscreen_50.qoi", "splashscreen_75.qoi"})
      std::filesystem::remove(root / "firstRes" / file);
    // 400 x 300 design units; the copy at three quarters is 300 x 225 pixels.
    ASSERT_TRUE(zx::savePng(solid(400, 300, orange), (root / "firstRes" / "splashscreen.png").string()));
  }
  writeQoi(solid(300, 225, blue), good / "firstRes" / "splashscreen_75.qoi");
  // The file is there under the right name, so the game picks it and fails only when decoding. The
  // unnamed stream closes at the end of this statement, so the text is on disk before the game
  // starts.
  std::ofstream(broken / "firstRes" / "splashscreen_75.qoi") << "not a picture";

  struct Case {
    const char* size;
    std::filesystem::path assets;
    int boxW, boxH;  // the image's size on screen, in pixels
    const std::vector<int>* colour;
  };
  const std::vector<Case> cases = {
      {"1920x1080", good, 300, 225, &blue},    // 0.75 pixels per unit: the copy at three quarters
      {"1280x720", good, 200, 150, &blue},     // 0.5: no half-size copy here, the next one up
      {"2560x1440", good, 400, 300, &orange},  // 1: only the full image has enough pixels
      {"1920x1080", broken, 300, 225, &orange},
  };
  auto px = [](const zx::Image& img, int x, int y) {
    const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
    return std::vector<int>{p[0], p[1], p[2]};
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.size) + " " + c.assets.filename().string());
    const std::string shot = (dir / "shot.png").string();
    // All cases write the same file. Without this, a run that made no screenshot would be judged
    // by the picture of the case before.
    std::filesystem::remove(shot);
    const RunResult r = run(std::string("--headless --size ") + c.size + " --frames 4 --assets '" +
                            c.assets.string() + "' --screenshot 2:'" + shot + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    zx::Image img;
    ASSERT_TRUE(zx::loadImageFile(shot, img)) << r.err;
    // Half sizes round down: 225 / 2 is 112. For the first case the inner probes are at x 813 and
    // 1107 and y 431 and 649, the outer ones at x 805 and 1115 and y 423 and 657, which leaves
    // room for that half pixel and for soft edges.
    const int cx = img.width / 2, cy = img.height / 2, hw = c.boxW / 2, hh = c.boxH / 2;
    const std::vector<std::pair<int, int>> inside = {
        {cx, cy}, {cx - hw + 3, cy}, {cx + hw - 3, cy}, {cx, cy - hh + 3}, {cx, cy + hh - 3}};
    const std::vector<std::pair<int, int>> outside = {
        {cx - hw - 5, cy}, {cx + hw + 5, cy}, {cx, cy - hh - 5}, {cx, cy + hh + 5}};
    for (auto [x, y] : inside) EXPECT_EQ(px(img, x, y), *c.colour) << x << "," << y;
    for (auto [x, y] : outside) EXPECT_EQ(px(img, x, y), black) << x << "," << y;
  }
}

TEST_F(HeadlessRun, SplashHandsOverAfterFiveSecondsAndLeavesScnum) {
  const std::string trace = (dir / "trace.jsonl").string();
  // The splash takes about 300 frames; the other 30 show the next scene and that the splash stays
  // away.
  const int frames = 330;
  const RunResult r =
      run("--headless --size 1280x720 --frames " + std::to_string(frames) + " --trace '" + trace + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto rows = lines(slurp(trace));
  ASSERT_EQ(rows.size(), static_cast<size_t>(frames));
  int firstOther = -1;
  uint64_t previous = 0;
  bool sawScnum = false;
  for (size_t i = 0; i < rows.size(); ++i) {
    rapidjson::Document d;
    ASSERT_FALSE(d.Parse(rows[i].c_str()).HasParseError()) << rows[i];
    ASSERT_TRUE(d.HasMember("frame") && d.HasMember("scene") && d.HasMember("profile")) << rows[i];
    const uint64_t f = d["frame"].GetUint64();
    if (i > 0) {
      // Frame numbers must rise by one, with no gap and no repeat. The first row only sets the
      // starting point.
      EXPECT_EQ(f, previous + 1);
    }
    previous = f;
    if (d["profile"].HasMember("SCNUM")) sawScnum = true;
    const std::string scene = d["scene"].GetString();
    if (i == 0) {
      EXPECT_EQ(scene, "SplashScreen");
    }
    // Keeps the first frame that is not the splash. From that row on, the check below fails if the
    // splash shows again.
    if (scene != "SplashScreen" && firstOther < 0) firstOther = static_cast<int>(f);
    if (firstOther >= 0) {
      EXPECT_NE(scene, "SplashScreen") << "the splash came back at frame " << f;
    }
  }
  // Five seconds at 60 frames a second, give or take a frame of rounding.
  EXPECT_GE(firstOther, 299);
  EXPECT_LE(firstOther, 302);
  EXPECT_TRUE(sawScnum) << "the splash's SCNUM write is not in the trace";

  zx::SettingsStore& store = zx::SettingsStore::getInstance();
  store.open(profilePath());
  // -7 is only the fallback for a missing key, so any other value shows that the run saved one.
  EXPECT_NE(store.getIntegerForKey("SCNUM", -7), -7) << "the profile file does not hold SCNUM";
  store.close();
}

TEST_F(HeadlessRun, StartOpensTheNamedSceneFirst) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"splash", "SplashScreen"}, {"menu", "MainMenuScene"}, {"play", "GameLayer"}, {"run", "GameLayer"},
      {"store", "Store"},         {"settings", "Settings"},  {"stats", "Stats"},    {"credits", "Credits"}};
  const std::string trace = (dir / "start.jsonl").string();
  for (const auto& [name, layer] : cases) {
    const RunResult r = run("--headless --frames 3 --start " + name + " --trace '" + trace + "'");
    ASSERT_EQ(r.exitCode, 0) << name << "\n" << r.err;
    const auto rows = lines(slurp(trace));
    // Every run uses the same trace file. Exactly three rows also shows that it is started afresh
    // each time; rows added to the old ones would make six by the second run.
    ASSERT_EQ(rows.size(), 3u) << name;
    rapidjson::Document d;
    ASSERT_FALSE(d.Parse(rows[0].c_str()).HasParseError()) << rows[0];
    // The first row already has to show the scene, so no splash may come before it.
    EXPECT_STREQ(d["scene"].GetString(), layer.c_str()) << name;
  }
}

// The store by keys in the real binary: two copters on, Enter buys The
// Bird with 800 coins, Enter again flies it; the trace follows every step.
TEST_F(HeadlessRun, StoreBuysAndFliesByKeys) {
  {
    zx::SettingsStore& store = zx::SettingsStore::getInstance();
    store.open(profilePath());
    store.setIntegerForKey("TOTALCOINS", 800);
    store.setBoolForKey("TUTORIALCOMPLETED", true);
    store.close();
  }
  const std::string script = (dir / "buy.txt").string();
  // Each line gives a frame, then the key and whether it goes down or up. Right is pressed three
  // times, but the press at 14 falls into the slide and adds no step, so the store ends on copter
  // 2, counted from 0.
  std::ofstream(script) << "10 key down right\n11 key up right\n"
                           "14 key down right\n15 key up right\n"  // still sliding: waits
                           "30 key down right\n31 key up right\n"
                           "50 key down enter\n51 key up enter\n"
                           "60 key down enter\n61 key up enter\n";
  const std::string trace = (dir / "buy.jsonl").string();
  const RunResult r =
      run("--headless --frames 70 --start store --input '" + script + "' --trace '" + trace + "'");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto rows = lines(slurp(trace));
  ASSERT_EQ(rows.size(), 70u);
  rapidjson::Document d;
  // Parses the row anew into the one shared document. The reference is good only until the next
  // call, so two frames cannot be held side by side.
  auto frame = [&](int i) -> rapidjson::Document& {
    d.Parse(rows[i].c_str());
    return d;
  };
  EXPECT_EQ(frame(40)["store"]["shown"].GetInt(), 2);
  EXPECT_EQ(frame(40)["store"]["balance"].GetInt(), 800);
  // Row 55 lies between the two presses of Enter: the first has taken 750 of the 800 coins, the
  // second has not come yet.
  EXPECT_EQ(frame(55)["store"]["balance"].GetInt(), 50);
  EXPECT_TRUE(frame(55)["store"]["owned"][2].GetBool());
  EXPECT_STREQ(frame(65)["scene"].GetString(), "GameLayer");
  // The trace shows the game's state while it runs; this reads what reached the file after it
  // ended. COP3 counts copters from 1 and COPNUM from 0, so both mean the same one. The fallbacks
  // differ from the expected values, so a missing key fails.
  zx::SettingsStore& store = zx::SettingsStore::getInstance();
  store.open(profilePath());
  EXPECT_EQ(store.getIntegerForKey("TOTALCOINS", -1), 50);
  EXPECT_TRUE(store.getBoolForKey("COP3", false));
  EXPECT_EQ(store.getIntegerForKey("COPNUM", -1), 2);
  store.close();
}

TEST_F(HeadlessRun, BadCommandLinesExitTwoWithUsage) {
  const std::string script = (dir / "bad.txt").string();
  // A comment and a valid line come first, so only the third line can be the one complained about.
  std::ofstream(script) << "# a comment\n10 key down left\n20 jump now\n";
  // run puts --profile after these arguments, so the bare --frames is followed by another option
  // and not by the end of the line.
  const std::vector<std::string> cases = {"--size bogus",
                                          "--frames",
                                          "--wat",
                                          "--start nowhere",
                                          "--input '" + script + "'",
                                          "--input '" + (dir / "missing.txt").string() + "'",
                                          "--input '" + dir.string() + "'",
                                          "--assets '" + (dir / "nothing").string() + "'",
                                          "--trace '" + (dir / "no" / "dir" / "t.jsonl").string() + "'",
                                          "--screenshot '5:" + (dir / "no" / "dir" / "s.png").string() + "'"};
  for (const auto& args : cases) {
    const RunResult r = run("--headless --frames 1 " + args);
    EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.err;
    EXPECT_NE(r.err.find("usage: zephyrix"), std::string::npos) << args;
  }
  // What is asked for and cannot be delivered fails the run with a message
  // naming the option: a screenshot outside the run or in a file that cannot
  // be made, a trace the device will not take.
  std::ofstream(dir / "a-file.txt") << "not a folder";
  // A folder with a picture's name: the path exists, but no file can be written there.
  std::filesystem::create_directories(dir / "a-folder.png");
  const struct {
    std::string args;
    const char* says;
  } undelivered[] = {
      {"--screenshot '50:" + (dir / "late.png").string() + "'", "outside the run"},
      {"--screenshot '0:" + (dir / "early.png").string() + "'", "outside the run"},
      {"--screenshot '5:" + (dir / "a-file.txt" / "s.png").string() + "'", "--screenshot"},
      {"--screenshot '5:" + (dir / "a-folder.png").string() + "'", "--screenshot"},
      {"--trace /dev/full", "--trace"},
  };
  for (const auto& c : undelivered) {
    // With ten frames, frame 5 is within the run, so those cases can fail only because of the
    // file. /dev/full opens like any file and refuses every write, so that failure shows only once
    // the trace is written.
    const RunResult u = run("--headless --frames 10 " + c.args);
    EXPECT_NE(u.exitCode, 0) << c.args << "\n" << u.err;
    EXPECT_NE(u.err.find(c.says), std::string::npos) << c.args << "\n" << u.err;
  }
  // The bad script line is named.
  const RunResult r = run("--headless --frames 1 --input '" + script + "'");
  EXPECT_NE(r.err.find("jump"), std::string::npos) << r.err;
  // Help that was asked for goes to standard output with exit code 0; the usage after a mistake
  // goes to standard error with 2.
  const RunResult help = run("--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--screenshot"), std::string::npos);
}

}  // namespace
