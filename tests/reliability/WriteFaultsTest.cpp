// The profile's writes fail, as on a full or failing disk, from the n-th
// write on (for good, or for a window of writes), while the real game plays
// a run end, a continue, a purchase and the ending. After the game exits,
// every record of what was played is in the file, or the game's line at
// exit names it as not saved: nothing is lost silently, nothing counted
// twice. The records to expect are those of the same play without faults
// (headless play repeats exactly).
//
// ZX_FAULT_TRIALS sets the fault positions tried per play and kind (default 3,
// 2 under the sanitizers).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>

#include "GameProcess.h"

namespace {

using namespace reliability;

struct Play {
  const char* what;
  std::vector<std::string> args;  // besides --headless, --profile and --input
  std::string script;
  std::map<std::string, long long> start;  // the profile it starts from
};

std::string at(int frame, const std::string& event) {
  return std::to_string(frame) + " " + event + "\n";
}
std::string touch(int frame, const char* where) {
  return at(frame, std::string("touch down ") + where) + at(frame + 3, std::string("touch up ") + where);
}

std::vector<Play> plays() {
  const std::vector<std::string> run = {"--start", "run", "--size", "1280x720"};
  auto with = [](std::vector<std::string> a, std::initializer_list<std::string> more) {
    a.insert(a.end(), more);
    return a;
  };
  // A crash, the continue (a climb, a second crash), then the results panel.
  const std::string continued = at(1, "key down right") + touch(451, kContinue) + at(455, "key up right") +
                                at(456, "key down left") + at(496, "key up left") + at(650, "key down right");
  // The store: two copters along, buy, then fly.
  const std::string purchase = at(10, "key down right") + at(11, "key up right") + at(30, "key down right") +
                               at(31, "key up right") + at(50, "key down enter") + at(51, "key up enter");
  const std::map<std::string, long long> returning = {{"TUTORIALCOMPLETED", 1}, {"FIRSTGS", 0}};
  std::map<std::string, long long> rich = returning;
  rich["TOTALCOINS"] = 800;
  return {
      {"three run ends", with(run, {"--frames", "1800"}), retryLoopScript(3), returning},
      {"a continue", with(run, {"--frames", "1300"}), continued, rich},
      {"a purchase", {"--start", "store", "--frames", "90"}, purchase, rich},
      {"the ending",
       {"--autopilot", "--start", "menu", "--size", "1920x1080", "--seed", "2", "--frames", "27000"},
       touch(60, "0.5 0.106"),
       returning},
  };
}

struct Faulted {
  Outcome outcome;
  ProfileSnapshot profile;
  long writes = 0, failed = 0;
};

// Plays `play` on a fresh profile with the profile's writes `from` to
// `from + count - 1` failing (count 0: all from `from` on; from 0: none).
Faulted playWithFaults(const Play& play, long from, long count, const char* error) {
  static std::atomic<int> made{0};
  ScratchDir dir("faults-" + std::to_string(made++));
  const std::string profile = dir.file("profile.db"), report = dir.file("faults.txt");
  writeProfile(profile, play.start);
  std::ofstream(dir.file("play.txt")) << play.script;
  std::vector<std::string> args = {"--headless", "--profile", profile, "--input", dir.file("play.txt")};
  args.insert(args.end(), play.args.begin(), play.args.end());
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::vector<std::string> env = {
      std::string("LD_PRELOAD=") + ZX_FAULT_SHIM,
      "ZX_FAULT_PATH=" + profile,
      "ZX_FAULT_FROM=" + std::to_string(from),
      "ZX_FAULT_COUNT=" + std::to_string(count),
      std::string("ZX_FAULT_ERRNO=") + error,
      "ZX_FAULT_REPORT=" + report,
      // A sanitized game takes a preloaded library before its runtime.
      std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0",
  };
  Faulted f;
  f.outcome = runGame(args, dir.file("stderr.txt"), 120, env);
  f.profile = readProfile(profile);
  std::sscanf(slurp(report).c_str(), "writes %ld failed %ld", &f.writes, &f.failed);
  return f;
}

// The exit line that names what could not be saved ("" when none).
std::string unsavedLine(const std::string& err) {
  const size_t at = err.find("could not be saved");
  if (at == std::string::npos) return "";
  const size_t begin = err.rfind('\n', at), end = err.find('\n', at);
  return err.substr(begin == std::string::npos ? 0 : begin + 1,
                    end - (begin == std::string::npos ? 0 : begin + 1));
}

bool names(const std::string& line, const std::string& key) {
  for (size_t at = line.find(key); at != std::string::npos; at = line.find(key, at + 1)) {
    const bool startOk = at > 0 && (line[at - 1] == ' ');
    const bool endOk = at + key.size() == line.size() || line[at + key.size()] == ',';
    if (startOk && endOk) return true;
  }
  return false;
}

TEST(WriteFaults, EveryRecordIsSavedOrNamedAtExit) {
#if defined(__SANITIZE_ADDRESS__)
  constexpr int kTrials = 2;  // a sanitized ending takes some 20 s
#else
  constexpr int kTrials = 3;
#endif
  const int trials = std::max(1, envInt("ZX_FAULT_TRIALS", kTrials));
  struct Kind {
    const char* error;
    long count;  // 0: for good
  };
  const Kind kinds[] = {{"ENOSPC", 0}, {"EIO", 0}, {"ENOSPC", 3}, {"EIO", 1}};
  int runs = 0, faultsHit = 0, named = 0;
  for (const Play& play : plays()) {
    SCOPED_TRACE(play.what);
    const Faulted clean = playWithFaults(play, 0, 0, "ENOSPC");
    ASSERT_EQ(clean.outcome.exitCode, 0) << clean.outcome.err;
    ASSERT_GT(clean.writes, 0) << "the shim saw no profile write";
    ASSERT_EQ(unsavedLine(clean.outcome.err), "");
    const std::map<std::string, long long>& expected = clean.profile.values;
    // What the play is for must be in the records, or the play tests nothing.
    const std::string what = play.what;
    const char* proof = what == "a purchase" ? "COP3" : what == "the ending" ? "GAMECOMP" : "NOGAMES";
    ASSERT_GT(clean.profile[proof], 0) << proof;

    // Every kind at positions spread over the play's writes, the first
    // included; four games at a time.
    struct Trial {
      Kind kind;
      long from;
      std::future<Faulted> result;
    };
    std::vector<Trial> batch;
    for (const Kind& kind : kinds)
      for (int t = 0; t < trials; ++t)
        batch.push_back({kind, trials > 1 ? 1 + (clean.writes - 1) * t / (trials - 1) : 1, {}});
    for (size_t i = 0; i < batch.size(); ++i) {
      if (i >= 4) batch[i - 4].result.wait();
      batch[i].result = std::async(std::launch::async, playWithFaults, std::cref(play), batch[i].from,
                                   batch[i].kind.count, batch[i].kind.error);
    }
    for (Trial& trial : batch) {
      const Faulted f = trial.result.get();
      SCOPED_TRACE(std::string(trial.kind.error) + " from write " + std::to_string(trial.from) + " of " +
                   std::to_string(clean.writes) +
                   (trial.kind.count ? " for " + std::to_string(trial.kind.count) : " on"));
      ++runs;
      EXPECT_EQ(f.outcome.exitCode, 0) << f.outcome.err;
      EXPECT_EQ(f.outcome.signal, 0);
      faultsHit += f.failed > 0;
      const std::string line = unsavedLine(f.outcome.err);
      named += !line.empty();
      ASSERT_TRUE(f.profile.opened);
      EXPECT_EQ(f.profile.integrity, "ok");
      for (const auto& [key, value] : expected) {
        if (names(line, key)) continue;
        EXPECT_EQ(f.profile[key], value) << key << " lost without a word; exit line: \"" << line << "\"";
      }
      for (const auto& [key, value] : f.profile.values)
        EXPECT_TRUE(expected.count(key)) << key << " = " << value << " was never played";
    }
  }
  EXPECT_GT(faultsHit, 0) << "no trial failed a write";
  std::printf("[ figures  ] %d faulted plays, %d failed a write, %d named what was not saved\n", runs,
              faultsHit, named);
}

}  // namespace
