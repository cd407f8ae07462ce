// The attract mode in the real binary: half a minute on the main menu opens
// a demo run the autopilot flies; the player's first touch or key brings the
// menu back at once; and however the demo goes (coins, a crash, the results
// panel, a retry) the profile file is byte for byte what it was.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "app/ProfileKeys.h"
#include "engine/SettingsStore.h"
#include "tests/support/FlightTestSupport.h"

namespace {

struct Frame {
  std::string scene, phase;
  int coins = 0;
  bool wrote = false;     // the trace lists profile writes this frame
  bool unlocked = false;  // ... or achievements sent
  bool piloted = false;   // the autopilot's entry is there
};

// Runs the game from the main menu; the trace by frame number.
std::map<int, Frame> playFromMenu(const flighttest::TempDir& dir, const std::string& tag,
                                  const std::string& options) {
  const std::string trace = dir.path + "/" + tag + ".jsonl";
  const std::string cmd = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen " ZX_BINARY_DIR
                          "/zephyrix --headless --start menu " +
                          options + " --trace " + trace + " --profile " + dir.path + "/profile.db > " +
                          dir.path + "/" + tag + ".log 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::map<int, Frame> frames;
  std::ifstream in(trace);
  std::string line;
  while (std::getline(in, line)) {
    rapidjson::Document d;
    d.Parse(line.c_str());
    if (d.HasParseError()) continue;
    Frame f;
    f.scene = d["scene"].GetString();
    if (d.HasMember("phase")) f.phase = d["phase"].GetString();
    if (d.HasMember("hud")) f.coins = d["hud"]["coins"].GetInt();
    f.wrote = d.HasMember("profile") && d["profile"].MemberCount() > 0;
    f.unlocked = d.HasMember("achievements") && !d["achievements"].Empty();
    f.piloted = d.HasMember("autopilot");
    frames[d["frame"].GetInt()] = f;
  }
  return frames;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(AttractModeTest, DemoAtHalfAMinuteFliesCrashesAndRetriesSavingNothing) {
  flighttest::TempDir dir;
  const std::string path = dir.path + "/profile.db";
  // A player's profile with records to beat and coins to add to, the
  // practice not done yet, and the menu's first visit behind it.
  {
    zx::SettingsStore& store = zx::SettingsStore::getInstance();
    ASSERT_TRUE(store.open(path));
    profile::set(profile::TOTALCOINS, 500);
    profile::set(profile::BESTSCORE, 100);
    profile::set(profile::TOTALSCORE, 100);
    profile::set(profile::NOGAMES, 1);
    store.close();
  }
  playFromMenu(dir, "first", "--frames 5");
  const std::string before = fileBytes(path);
  ASSERT_FALSE(before.empty());

  // With the session flown by a casual player the demo's first run crashes
  // early (the expert flies the first minute of the course without a fault),
  // after it took coins; it then taps retry and flies on.
  const auto frames = playFromMenu(dir, "demo", "--autopilot=casual --seed 3 --size 720x2160 --frames 6000");
  ASSERT_EQ(frames.size(), 6000u);
  EXPECT_EQ(frames.at(1799).scene, "MainMenuScene") << "29.98 s: still the menu";
  EXPECT_EQ(frames.at(1800).scene, "DemoRun") << "30 s: the demo";
  int coins = 0, crashes = 0, runs = 0, piloted = 0;
  std::string last;
  for (const auto& [n, f] : frames) {
    if (n < 1800) continue;
    EXPECT_EQ(f.scene, "DemoRun") << "frame " << n << ": the autopilot's own presses never end the demo";
    EXPECT_FALSE(f.wrote) << "frame " << n;
    EXPECT_FALSE(f.unlocked) << "frame " << n;
    if (f.phase == "flight") coins = std::max(coins, f.coins);
    if (f.phase == "flight" && last != "flight") ++runs;
    if (f.phase == "runend" && last == "flight") ++crashes;
    if (f.piloted) ++piloted;
    last = f.phase;
  }
  EXPECT_GT(coins, 0);
  EXPECT_GE(crashes, 1);
  EXPECT_GE(runs, 2);
  EXPECT_GT(piloted, 3000);
  EXPECT_EQ(fileBytes(path), before) << "the profile file is untouched";
}

TEST(AttractModeTest, ThePlayersTouchOrKeyReturnsToTheMenuAtOnce) {
  const struct Case {
    const char* what;
    const char* input;  // at frame 1900, 100 frames into the demo
    const char* options;
  } cases[] = {
      {"a touch", "1900 touch down 0.5 0.5\n1901 touch up 0.5 0.5\n", ""},
      {"a key", "1900 key down p\n1901 key up p\n", ""},
      {"a flight key, the session's autopilot flying the demo", "1900 key down up\n1901 key up up\n",
       " --autopilot"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    flighttest::TempDir dir;
    dir.write("input.txt", c.input);
    const auto frames = playFromMenu(dir, "leave",
                                     std::string("--seed 3 --size 1920x1080 --frames 1950 --input ") +
                                         dir.path + "/input.txt" + c.options);
    ASSERT_EQ(frames.size(), 1950u);
    EXPECT_EQ(frames.at(1800).scene, "DemoRun");
    EXPECT_EQ(frames.at(1899).scene, "DemoRun");
    EXPECT_TRUE(frames.at(1899).piloted);
    EXPECT_EQ(frames.at(1900).scene, "MainMenuScene") << "the same frame";
    EXPECT_EQ(frames.at(1949).scene, "MainMenuScene") << "and the menu stays";
  }
}

}  // namespace
