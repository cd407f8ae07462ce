// The game is killed (SIGKILL) at random moments of scripted play, again and
// again on one profile; every other kill aims at the microseconds in which a
// run end writes its records. After every kill the profile must open, pass SQLite's
// integrity check, hold no record lower than before, and hold each run end
// whole: the games played and the run's distance and time move together,
// and the best run kept as a replay is the run of the best distance.
//
// ZX_KILL_TRIALS sets the number of kills (default 30), ZX_KILL_SEED the
// random moments (default: new each time, printed).
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "GameProcess.h"
#include "app/Replay.h"

namespace {

using namespace reliability;

// Keys that only ever grow in this play (no store, no continue).
const char* const kRecords[] = {"NOGAMES",   "TOTALSCORE", "TOTALTIME", "COP1DIS",
                                "BESTSCORE", "TEN2000",    "FIVE3000"};
// Keys every run end of this play raises together.
const char* const kRunEnd[] = {"NOGAMES", "TOTALSCORE", "TOTALTIME", "COP1DIS"};

TEST(KillAtRandomMoments, ProfileStaysWholeAndNoRecordGoesBackwards) {
  const int trials = envInt("ZX_KILL_TRIALS", 30);
  const unsigned seed =
      static_cast<unsigned>(envInt("ZX_KILL_SEED", static_cast<int>(std::random_device{}())));
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> killAfterMs(30, 1500), runEndPick(1, 6), lagUs(0, 40);
  ScratchDir dir("kill");
  const std::string profile = dir.file("profile.db"), script = dir.file("play.txt");
  std::ofstream(script) << retryLoopScript(400);

  ProfileSnapshot before;
  int progressed = 0;
  for (int t = 0; t < trials; ++t) {
    SCOPED_TRACE("trial " + std::to_string(t) + " of seed " + std::to_string(seed));
    {
      // Every other kill lands on a run end: just after its log line, while
      // its records are being written; the others at any moment.
      const bool atRunEnd = t % 2 == 1;
      GameProcess game({"--headless", "--start", "run", "--size", "1280x720", "--profile", profile, "--input",
                        script, "--frames", "200000"},
                       atRunEnd ? "" : dir.file("stderr.txt"));
      if (atRunEnd) {
        game.waitForLine("screen Game Over", runEndPick(rng));
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(lagUs(rng));
        while (std::chrono::steady_clock::now() < until) {
        }
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs(rng)));
      }
      game.kill();
    }
    if (!fs::exists(profile)) continue;  // killed before the store was made
    const ProfileSnapshot now = readProfile(profile);
    ASSERT_TRUE(now.opened);
    ASSERT_EQ(now.integrity, "ok");
    for (const char* key : kRecords) EXPECT_GE(now[key], before[key]) << key << " went backwards";
    int raised = 0;
    for (const char* key : kRunEnd) raised += now[key] > before[key];
    EXPECT_TRUE(raised == 0 || raised == 4)
        << "a run end was written in part: games " << now["NOGAMES"] << ", distance " << now["TOTALSCORE"]
        << ", time " << now["TOTALTIME"] << ", copter " << now["COP1DIS"];
    progressed += raised == 4;
    // The best run's replay lands with the run end that made it the best.
    if (now["NOGAMES"] > 0) {
      ASSERT_EQ(now.replays.count(0), 1u) << "run ends recorded, but no best run kept";
      Replay best;
      std::string why;
      ASSERT_EQ(readReplay(now.replays.at(0), best, why), ReplayRefusal::NONE) << why;
      EXPECT_EQ(best.distance, now["BESTSCORE"]) << "the best run kept is not the run of the best distance";
    }
    before = now;
  }
  // The game itself opens what the kills left, without moving it aside.
  const Outcome last = runGame({"--headless", "--frames", "5", "--profile", profile}, dir.file("stderr.txt"));
  EXPECT_EQ(last.exitCode, 0) << last.err;
  EXPECT_EQ(last.err.find("moved aside"), std::string::npos) << last.err;
  EXPECT_GT(progressed, 0) << "no trial reached a run end";
  std::printf("[ figures  ] %d kills (seed %u), %d of them after new run ends, %lld run ends recorded\n",
              trials, seed, progressed, before["NOGAMES"]);
}

}  // namespace
