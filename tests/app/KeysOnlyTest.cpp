// A player with only a keyboard (or a pad: its d-pad and A arrive as the same
// keys) plays the real binary from the main menu: Enter starts a run and skips
// the intro, a held dive crashes, down and Enter continue, the second panel's
// first focus retries, right and Enter go home. No touch on the way.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/ProfileKeys.h"
#include "engine/SettingsStore.h"
#include "tests/support/TempDir.h"

namespace {

TEST(KeysOnlyTest, MenuRunCrashContinueRetryAndHomeByKeysAlone) {
  zxtest::TempDir dir;
  const std::string path = dir.path + "/profile.db";
  {
    zx::SettingsStore& store = zx::SettingsStore::getInstance();
    ASSERT_TRUE(store.open(path));
    profile::set(profile::TUTORIALCOMPLETED, true);
    profile::set(profile::FIRSTGS, false);
    profile::set(profile::NOGAMES, 1);  // the intro can be skipped
    profile::set(profile::TOTALCOINS, 500);
    store.close();
  }
  dir.write("keys.txt",
            "30 key down enter\n31 key up enter\n"        // play, the first focus
            "120 key down enter\n121 key up enter\n"      // skip the intro
            "215 key down down\n400 key up down\n"        // dive into the ground
            "420 key down down\n421 key up down\n"        // retry -> continue
            "425 key down enter\n426 key up enter\n"      // continue
            "430 key down down\n700 key up down\n"        // crash again (revived above the ground rocks)
            "800 key down enter\n801 key up enter\n"      // retry, first again
            "850 key down down\n1100 key up down\n"       // crash a third time
            "1110 key down right\n1111 key up right\n"    // retry -> home
            "1115 key down enter\n1116 key up enter\n");  // home
  const std::string trace = dir.path + "/keys.jsonl";
  const std::string cmd = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen " ZX_BINARY_DIR
                          "/zephyrix --headless --start menu --size 1920x1080 --frames 1150 --input " +
                          dir.path + "/keys.txt --trace " + trace + " --profile " + path + " > " + dir.path +
                          "/keys.log 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;

  // What the player met, each change once: the scene, the play field's
  // phase, and the results panel shown or not with the continues used.
  std::vector<std::string> met;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) {
    rapidjson::Document d;
    d.Parse(line.c_str());
    if (d.HasParseError()) continue;
    std::string step = d["scene"].GetString();
    if (d.HasMember("phase") && d["phase"].IsString()) {
      step += "/";
      step += d["phase"].GetString();
    }
    if (d.HasMember("gameover") && d["gameover"]["visible"].GetBool()) {
      step += " panel, continues ";
      step += std::to_string(d["gameover"]["continuesUsed"].GetInt());
    }
    if (met.empty() || met.back() != step) met.push_back(step);
  }
  const std::vector<std::string> expected = {
      "MainMenuScene",
      "GameLayer/intro",
      "GameLayer/flyin",
      "GameLayer/flight",
      "GameLayer/runend",
      "GameLayer/runend panel, continues 0",
      "GameLayer/flight",  // continued
      "GameLayer/runend",
      "GameLayer/runend panel, continues 1",
      "GameLayer/flyin",  // retried
      "GameLayer/flight",
      "GameLayer/runend",
      "GameLayer/runend panel, continues 0",
      "MainMenuScene",
  };
  EXPECT_EQ(met, expected);

  zx::SettingsStore& store = zx::SettingsStore::getInstance();
  ASSERT_TRUE(store.open(path));
  EXPECT_EQ(profile::get(profile::TOTALCOINS), 350) << "one continue paid";
  EXPECT_EQ(profile::get(profile::NOGAMES), 3) << "the one before and the two runs";
  store.close();
}

}  // namespace
