// One process plays a few hundred runs in a row: crashes, continues, retries,
// trips home and back, pauses. Its memory must stay flat (resident size at
// the end within a few MB of what it was after the first runs) and, in the
// sanitizer build, AddressSanitizer and LeakSanitizer must find nothing.
// A second process lets the autopilot fly long runs, through the levels,
// patterns, coins and power-ups a dive into the ground never meets, each
// ended by a held dive, the autopilot tapping retry; the same limits hold.
//
// ZX_SOAK_RUNS sets the number of scripted runs (default 300); a tenth as
// many long runs are flown, at least 20.
#include <gtest/gtest.h>

#include <cstdio>

#include "GameProcess.h"

namespace {

using namespace reliability;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

constexpr const char* kPlay = "0.5 0.107";  // the main menu's play button

struct Script {
  std::string text;
  int frames = 1;
  int runEnds = 0;
  void at(int frame, const std::string& event) {
    text += std::to_string(frame) + " " + event + "\n";
    frames = std::max(frames, frame + 1);
  }
  void touch(int frame, const char* where) {
    at(frame, std::string("touch down ") + where);
    at(frame + 3, std::string("touch up ") + where);
  }
  void dive(int frame) {
    at(frame, "key up right");
    at(frame + 1, "key down right");
  }
};

// Each run dives into the ground; the results panel is up 450 frames after
// the run starts. The runs take turns ending in a retry, a pause on the way
// down (the dive pressed again after it) and a retry, a continue (a climb, a second crash) and a retry, and a
// trip home and back through the main menu, skipping the intro.
Script soakScript(int runs) {
  Script s;
  int start = 1;
  s.dive(start);
  for (int k = 0; k < runs; ++k) {
    switch (k % 4) {
      case 0:
        s.runEnds += 1;
        s.touch(start + 450, kRetry);
        start += 453;
        break;
      case 1:
        s.at(start + 100, "key down escape");
        s.at(start + 101, "key up escape");
        s.at(start + 140, "key down escape");
        s.at(start + 141, "key up escape");
        s.dive(start + 142);  // a pause lets go of the dive: press it again
        s.runEnds += 1;
        s.touch(start + 490, kRetry);
        start += 493;
        break;
      case 2:
        s.touch(start + 450, kContinue);
        s.at(start + 454, "key up right");
        s.at(start + 455, "key down left");
        s.at(start + 495, "key up left");
        s.at(start + 650, "key down right");
        s.runEnds += 2;
        s.touch(start + 1000, kRetryAlone);
        start += 1003;
        break;
      case 3:
        s.runEnds += 1;
        s.touch(start + 450, kHome);
        s.touch(start + 500, kPlay);
        start += 503;
        // The menu's play opens the story intro; a returning player skips it.
        s.at(start + 3, "key down enter");
        s.at(start + 4, "key up enter");
        s.dive(start + 5);
        start += 250;  // the fly-in from the menu takes longer
        break;
    }
    s.dive(start + 1);
  }
  s.frames = start + 20000;  // an idle tail on the last panel, to measure in
  return s;
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The game run with `args` while its resident size is watched: the highest
// size seen a little after `warm` run ends, once every cache is warm, and
// the highest in the idle tail after the last of `ends` run ends (the end of
// the process only shrinks it).
struct Watched {
  Outcome outcome;
  size_t warm = 0;
  long startKb = 0, endKb = 0;
  size_t endAfter = 0;  // the run ends seen when the end was measured
};

// The end is measured after the last run end the game reaches, however many
// that is: a script that plays fewer run ends than planned still gets its
// figure, and the test fails only if there is none.
Watched watch(const std::vector<std::string>& args, const std::string& err, int warmEnds) {
  Watched w;
  w.warm = size_t(warmEnds);
  GameProcess game(args, err, {"ASAN_OPTIONS=detect_leaks=1:halt_on_error=1"});
  Outcome& o = w.outcome;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  for (;;) {
    int status = 0;
    if (::waitpid(game.pid(), &status, WNOHANG) != 0) {
      o = game.wait(0);  // reaped; collects stderr
      if (WIFEXITED(status)) o.exitCode = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      o = game.wait(0);
      o.timedOut = true;
      break;
    }
    const long kb = game.residentKb();
    const size_t seen = count(slurp(err), "screen Game Over");
    if (kb > 0 && seen >= w.warm && seen < w.warm + 10) w.startKb = std::max(w.startKb, kb);
    if (seen > w.endAfter) {  // a new run end: measure after it, afresh
      w.endAfter = seen;
      w.endKb = 0;
    }
    if (kb > 0 && seen >= w.warm + 10) w.endKb = std::max(w.endKb, kb);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return w;
}

TEST(Soak, HundredsOfRunsInOneProcessKeepMemoryFlat) {
  const int runs = envInt("ZX_SOAK_RUNS", 300);
  ScratchDir dir("soak");
  const std::string profile = dir.file("profile.db"), script = dir.file("soak.txt"),
                    err = dir.file("stderr.txt");
  writeProfile(profile, {{"TOTALCOINS", 100000000}, {"TUTORIALCOMPLETED", 1}});
  const Script play = soakScript(runs);
  std::ofstream(script) << play.text;

  const Watched w = watch({"--headless", "--start", "run", "--size", "1280x720", "--profile", profile,
                           "--input", script, "--frames", std::to_string(play.frames)},
                          err, std::max(4, runs / 10));
  const Outcome& o = w.outcome;
  const size_t warm = w.warm;
  const long startKb = w.startKb, endKb = w.endKb;
  const std::string log = slurp(err);
  const size_t ends = count(log, "screen Game Over");
  EXPECT_FALSE(o.timedOut);
  EXPECT_EQ(o.signal, 0) << log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
  EXPECT_EQ(o.exitCode, 0) << log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
  EXPECT_EQ(log.find("ERROR: AddressSanitizer"), std::string::npos);
  EXPECT_EQ(log.find("ERROR: LeakSanitizer"), std::string::npos);
  EXPECT_GE(ends, size_t(play.runEnds)) << "the script's runs did not all end";
  EXPECT_GE(count(log, "screen Main Menu"), size_t(runs / 4)) << "the trips home did not happen";
  ASSERT_GT(startKb, 0);
  ASSERT_GT(endKb, 0) << "nothing measured after the last run end";
  std::printf(
      "[ figures  ] %zu run ends in one process (%d runs scripted, %d frames); resident %ld kB after %zu "
      "run ends, %ld kB after %zu (%+ld kB)%s\n",
      ends, runs, play.frames, startKb, warm, endKb, w.endAfter, endKb - startKb,
      kSanitized ? "; sanitizer build: size not judged" : "");
  if (!kSanitized) {
    EXPECT_LT(endKb - startKb, 4 * 1024) << "memory grows with the runs played";
  }
}

// Long runs flown by the autopilot. A dive key held for a while ends each
// one (first pressed wins: the autopilot's climb cannot undo it), the
// autopilot taps retry on the results panel and flies the next, 15 to 35
// seconds of flight each. Now and then a shield or boost the autopilot
// picked up just before a dive outlasts it, and that run flies on.
struct LongRuns {
  std::string text;
  int frames = 0;
};

LongRuns longRunScript(int runs) {
  constexpr int kDive = 500;     // frames the dive is held: from any height into the ground
  constexpr int kBetween = 300;  // the panel, the retry tap (150 frames in) and the fly-in
  LongRuns s;
  int at = 1;
  for (int k = 0; k < runs; ++k) {
    at += 900 + 300 * (k % 5);
    s.text += std::to_string(at) + " key down right\n" + std::to_string(at + kDive) + " key up right\n";
    at += kDive + kBetween;
  }
  s.frames = at + 3000;  // and a last run flown on, to measure in
  return s;
}

TEST(Soak, LongRunsFlownByTheAutopilotKeepMemoryFlat) {
  const int runs = std::max(20, envInt("ZX_SOAK_RUNS", 300) / 10);
  ScratchDir dir("soak-autopilot");
  const std::string profile = dir.file("profile.db"), script = dir.file("dives.txt"),
                    err = dir.file("stderr.txt");
  writeProfile(profile, {{"TUTORIALCOMPLETED", 1}});
  const LongRuns play = longRunScript(runs);
  std::ofstream(script) << play.text;

  const Watched w = watch({"--headless", "--autopilot", "--start", "run", "--size", "1280x720", "--seed", "4",
                           "--profile", profile, "--input", script, "--frames", std::to_string(play.frames)},
                          err, std::max(3, runs / 10));
  const std::string log = slurp(err);
  const size_t ends = count(log, "screen Game Over");
  EXPECT_FALSE(w.outcome.timedOut);
  EXPECT_EQ(w.outcome.signal, 0) << log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
  EXPECT_EQ(w.outcome.exitCode, 0) << log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
  EXPECT_EQ(log.find("ERROR: AddressSanitizer"), std::string::npos);
  EXPECT_EQ(log.find("ERROR: LeakSanitizer"), std::string::npos);
  EXPECT_GE(ends, size_t(runs - runs / 10)) << "nearly every held dive ended a run and the autopilot retried";
  // The records the runs left: every one went far, well past where a
  // dive from the start would have ended it.
  const ProfileSnapshot after = readProfile(profile);
  ASSERT_TRUE(after.opened);
  EXPECT_EQ(after.integrity, "ok");
  EXPECT_GE(after["NOGAMES"], static_cast<long long>(ends)) << "every run end counted";
  EXPECT_GT(after["TOTALSCORE"], 100LL * after["NOGAMES"]) << "the autopilot flew the runs";
  EXPECT_GT(after["TOTALCOINS"], 0);
  ASSERT_GT(w.startKb, 0);
  ASSERT_GT(w.endKb, 0) << "nothing measured after the last run end";
  std::printf(
      "[ figures  ] %zu run ends flown by the autopilot (%lld m in all, %d frames); resident %ld kB after "
      "%zu "
      "run ends, %ld kB after %zu (%+ld kB)%s\n",
      ends, after["TOTALSCORE"], play.frames, w.startKb, w.warm, w.endKb, w.endAfter, w.endKb - w.startKb,
      kSanitized ? "; sanitizer build: size not judged" : "");
  if (!kSanitized) {
    EXPECT_LT(w.endKb - w.startKb, 4 * 1024) << "memory grows with the runs flown";
  }
}

}  // namespace
