// Two games started on one profile: the first plays it; the second, played
// while the first is held still mid-game, plays from the profile's values
// without writing it and says at exit what it did not save. The file ends exactly as the first game alone
// leaves it (the same play without the second game: headless play repeats exactly), so no run end is lost,
// none is counted twice and no purchase is given or taken away.
#include <gtest/gtest.h>

#include <algorithm>

#include "GameProcess.h"

namespace {

using namespace reliability;

const std::map<std::string, long long> kStart = {
    {"TUTORIALCOMPLETED", 1}, {"FIRSTGS", 0}, {"TOTALCOINS", 800}};

std::vector<std::string> runLoop(const std::string& profile, const std::string& script, int runs) {
  return {"--headless",
          "--start",
          "run",
          "--size",
          "1280x720",
          "--profile",
          profile,
          "--input",
          script,
          "--frames",
          std::to_string(runs * 500 + 300)};
}

struct Second {
  const char* what;
  std::function<std::vector<std::string>(const ScratchDir&, const std::string& profile)> args;
  std::vector<std::string> changes;  // keys the second game changes, which it must name
};

TEST(TwoGames, TheSecondGamePlaysFromMemoryAndTheFirstSavesAlone) {
  const Second seconds[] = {
      {"a second run loop",
       [](const ScratchDir& dir, const std::string& profile) {
         std::ofstream(dir.file("second.txt")) << retryLoopScript(4);
         return runLoop(profile, dir.file("second.txt"), 4);
       },
       {"NOGAMES", "TOTALTIME"}},
      {"the store buying a copter",
       [](const ScratchDir& dir, const std::string& profile) {
         std::ofstream(dir.file("second.txt")) << "10 key down right\n11 key up right\n"
                                                  "30 key down right\n31 key up right\n"
                                                  "50 key down enter\n51 key up enter\n";
         return std::vector<std::string>{"--headless", "--start", "store",
                                         "--frames",   "60",      "--profile",
                                         profile,      "--input", dir.file("second.txt")};
       },
       {"COP3", "TOTALCOINS"}},
  };
  const int kRuns = std::max(2, envInt("ZX_TWO_GAMES_RUNS", 8));  // run ends of the first game

  // The first game alone.
  ScratchDir solo("two-solo");
  writeProfile(solo.file("profile.db"), kStart);
  std::ofstream(solo.file("first.txt")) << retryLoopScript(kRuns);
  const Outcome alone =
      runGame(runLoop(solo.file("profile.db"), solo.file("first.txt"), kRuns), solo.file("stderr.txt"));
  ASSERT_EQ(alone.exitCode, 0) << alone.err;
  const ProfileSnapshot expected = readProfile(solo.file("profile.db"));
  ASSERT_EQ(expected["NOGAMES"], kRuns);

  for (const Second& s : seconds) {
    SCOPED_TRACE(s.what);
    ScratchDir dir("two-games");
    const std::string profile = dir.file("profile.db");
    writeProfile(profile, kStart);
    std::ofstream(dir.file("first.txt")) << retryLoopScript(kRuns);
    GameProcess first(runLoop(profile, dir.file("first.txt"), kRuns), "");
    ASSERT_TRUE(first.waitForLine("screen Game Over", 1)) << "the first game plays";
    // Held still while the second plays, so the two surely overlap however
    // loaded the machine is; the first goes on afterwards with what it has.
    ::kill(first.pid(), SIGSTOP);
    const Outcome second = runGame(s.args(dir, profile), dir.file("second.txt.err"));
    ::kill(first.pid(), SIGCONT);
    const Outcome firstEnd = first.wait(60);
    EXPECT_EQ(firstEnd.exitCode, 0) << firstEnd.err;
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.err.find("in use by another game"), std::string::npos) << second.err;
    const size_t line = second.err.find("could not be saved");
    EXPECT_NE(line, std::string::npos) << second.err;
    const std::string exitLine =
        line == std::string::npos ? "" : second.err.substr(line, second.err.find('\n', line) - line);
    for (const std::string& key : s.changes) EXPECT_NE(exitLine.find(key), std::string::npos) << exitLine;
    EXPECT_EQ(firstEnd.err.find("could not be saved"), std::string::npos) << firstEnd.err;

    const ProfileSnapshot now = readProfile(profile);
    EXPECT_EQ(now.integrity, "ok");
    EXPECT_EQ(now.values, expected.values) << "the file holds what the first game played, and only that";
  }
}

}  // namespace
