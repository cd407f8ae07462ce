// One whole game in the real binary, flown by the autopilot: from the main
// menu's play button (the practice already done) through the story intro
// and the fly-in to the goal at 4000 m, the ending and the credits, and the
// records that run leaves in the profile. About 25000 frames: this binary
// runs on its own.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/ProfileKeys.h"
#include "engine/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace {

// A seed the autopilot flies to the goal at this size, from the menu.
constexpr int kSeed = 2;
constexpr int kFrames = 27000;

TEST(FullRunTest, FromThePlayButtonToTheGoalTheEndingAndTheCredits) {
  zxtest::TempDir dir;
  const std::string path = dir.path + "/profile.db";
  {
    zx::SettingsStore& store = zx::SettingsStore::getInstance();
    ASSERT_TRUE(store.open(path));
    profile::set(profile::TUTORIALCOMPLETED, true);
    profile::set(profile::FIRSTGS, false);
    store.close();
  }
  // The play button, the lowest of the menu's triangle, a second in.
  dir.write("play.txt", "60 touch down 0.5 0.106\n61 touch up 0.5 0.106\n");
  const std::string trace = dir.path + "/run.jsonl";
  const std::string cmd = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen " ZX_BINARY_DIR
                          "/zephyrix --headless --autopilot --start menu --size 1920x1080 --seed " +
                          std::to_string(kSeed) + " --frames " + std::to_string(kFrames) + " --input " +
                          dir.path + "/play.txt --trace " + trace + " --profile " + path + " > " + dir.path +
                          "/run.log 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  // The scenes and phases in the order they came, and the run's figures.
  std::vector<std::string> order;
  int distance = 0, coins = 0, crashes = 0, pilotedFrames = 0;
  double flightSeconds = 0;
  std::string last;
  std::ifstream in(trace);
  std::string line;
  while (std::getline(in, line)) {
    rapidjson::Document d;
    d.Parse(line.c_str());
    if (d.HasParseError()) continue;
    // The play field's phase while it is the scene (the fade into the
    // credits still steps it, under the credits' name).
    std::string step = d["scene"].GetString();
    if (step == "GameLayer" && d.HasMember("phase")) {
      step += '/';
      step += d["phase"].GetString();
    }
    if (step != last) order.push_back(step);
    if (step == "GameLayer/flight") {
      distance = std::max(distance, d["hud"]["distance"].GetInt());
      coins = d["hud"]["coins"].GetInt();
      flightSeconds = d["hud"]["flightTime"].GetDouble();
      if (d.HasMember("autopilot")) ++pilotedFrames;
    }
    if (step == "GameLayer/runend" && last == "GameLayer/flight") ++crashes;
    last = step;
  }
  const std::vector<std::string> expected = {"MainMenuScene",    "GameLayer/intro",  "GameLayer/flyin",
                                             "GameLayer/flight", "GameLayer/ending", "Credits"};
  EXPECT_EQ(order, expected);
  EXPECT_EQ(crashes, 0);
  EXPECT_GE(distance, 4000);
  EXPECT_LE(distance, 4002);
  EXPECT_GT(coins, 0);
  EXPECT_GT(pilotedFrames, 20000);

  // What the finished run wrote: one completion, counted as one game, and
  // the run's sums, on the first copter.
  zx::SettingsStore& store = zx::SettingsStore::getInstance();
  ASSERT_TRUE(store.open(path));
  EXPECT_EQ(profile::get(profile::GAMECOMP), 1);
  EXPECT_EQ(profile::get(profile::NOGAMES), 1);
  EXPECT_EQ(profile::get(profile::BESTSCORE), distance);
  EXPECT_EQ(profile::get(profile::TOTALSCORE), distance);
  EXPECT_EQ(profile::get(profile::TOTALCOINS), coins);
  EXPECT_EQ(store.getIntegerForKey(keys::COP1DIS, -1), distance);
  EXPECT_EQ(store.getIntegerForKey(keys::COP2DIS, 0), 0);
  EXPECT_EQ(profile::get(profile::TEN2000), 1);
  EXPECT_EQ(profile::get(profile::FIVE3000), 1);
  EXPECT_NEAR(profile::get(profile::TOTALTIME), flightSeconds, 1.0);
  EXPECT_TRUE(profile::get(profile::TUTORIALCOMPLETED));
  store.close();
}

}  // namespace
