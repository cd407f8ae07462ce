// The real binary flown headless by the autopilot: it flies a seeded run far
// beyond where hands-off flight crashes, its trace names every choice, after
// a crash it taps retry so the session flies on, and with a fresh profile it
// flies the practice first, answering each of its dialogs.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "tests/support/FlightTestSupport.h"

namespace {

struct Flight {
  int farthest = 0;        // the longest run's distance
  int crashes = 0;         // runs that ended before the last frame
  int runs = 0;            // runs begun (retries included)
  int autopilotLines = 0;  // trace lines of flight with the autopilot's entry
  bool choicesNamed = true;
  // Frames where a climb or dive had been chosen for half a second
  // and the copter still did not go that way: a key the game dropped.
  int unanswered = 0;
};

Flight fly(const flighttest::TempDir& dir, const std::string& tag, bool autopilot, int frames,
           const std::string& input = "", const std::string& size = "1920x1080", int seed = 2) {
  const std::string trace = dir.path + "/" + tag + ".jsonl";
  const std::string cmd = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen " ZX_BINARY_DIR
                          "/zephyrix --headless --start run --size " +
                          size + " --seed " + std::to_string(seed) + " --frames " + std::to_string(frames) +
                          (autopilot ? " --autopilot" : "") + (input.empty() ? "" : " --input " + input) +
                          " --trace " + trace + " --profile " + dir.path + "/" + tag + ".db > " + dir.path +
                          "/" + tag + ".log 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  Flight f;
  std::ifstream in(trace);
  std::string line, last, held;
  int heldFrames = 0;
  while (std::getline(in, line)) {
    rapidjson::Document d;
    d.Parse(line.c_str());
    if (d.HasParseError() || !d.HasMember("phase")) continue;
    const std::string phase = d["phase"].GetString();
    if (phase == "flight") {
      if (last != "flight") ++f.runs;
      f.farthest = std::max(f.farthest, d["distance"].GetInt());
      if (d.HasMember("autopilot")) {
        ++f.autopilotLines;
        const std::string c = d["autopilot"]["choice"].GetString();
        if (c != "climb" && c != "dive" && c != "letgo") f.choicesNamed = false;
        if (!d["autopilot"]["clearance"].IsNumber()) f.choicesNamed = false;
        heldFrames = c == held ? heldFrames + 1 : 1;
        held = c;
        const double vy = d["copter"]["vy"].GetDouble();
        if (heldFrames >= 30 && ((c == "climb" && vy < 1) || (c == "dive" && vy > -1))) ++f.unanswered;
      } else {
        held.clear();
      }
    }
    if (phase == "runend" && last == "flight") ++f.crashes;
    last = phase;
  }
  return f;
}

TEST(AutopilotRunTest, FliesFarBeyondHandsOffWithoutCrashing) {
  flighttest::TempDir dir;
  const Flight hands = fly(dir, "hands", false, 9000);
  const Flight pilot = fly(dir, "pilot", true, 9000);
  // Hands-off hovers into the first rock at its height (about 750 m on
  // this seed) and stays on the results panel.
  EXPECT_EQ(hands.crashes, 1);
  EXPECT_EQ(hands.runs, 1);
  EXPECT_EQ(hands.autopilotLines, 0);
  // Two and a half minutes of flight: past 1400 m, no crash.
  EXPECT_GT(pilot.farthest, 1400);
  EXPECT_GT(pilot.farthest, hands.farthest + 500);
  EXPECT_EQ(pilot.crashes, 0);
  EXPECT_GT(pilot.autopilotLines, 8000);
  EXPECT_TRUE(pilot.choicesNamed);
  EXPECT_EQ(pilot.unanswered, 0);
}

TEST(AutopilotRunTest, PressesAgainAfterABoostDropsTheHeldKey) {
  // On this seed a boost is picked up while a dive is held, early in the
  // run; the boost takes the controls and drops the key, and a key never
  // pressed again leaves the copter hovering into the next rock.
  flighttest::TempDir dir;
  const Flight pilot = fly(dir, "boost", true, 3200, "", "2520x1080", 8);
  EXPECT_EQ(pilot.crashes, 0);
  EXPECT_EQ(pilot.unanswered, 0);
  EXPECT_GT(pilot.autopilotLines, 2000);
}

TEST(AutopilotRunTest, TapsRetryAfterACrash) {
  // A held dive key wins over the autopilot's climb (first pressed wins)
  // and drives the copter into the ground; once it is let go the results
  // panel must give way to a second run that the autopilot flies.
  flighttest::TempDir dir;
  dir.write("dive.txt", "100 key down right\n400 key up right\n");
  const Flight pilot = fly(dir, "retry", true, 1500, dir.path + "/dive.txt");
  EXPECT_EQ(pilot.crashes, 1);
  EXPECT_EQ(pilot.runs, 2);
  EXPECT_GT(pilot.autopilotLines, 500);
}

}  // namespace

namespace {

TEST(AutopilotRunTest, FliesThePracticeAnsweringEachDialogIntoTheRun) {
  // A fresh profile: the play scene opens on the practice flight, whose
  // eight dialogs each freeze it until the control they name is pressed.
  flighttest::TempDir dir;
  const std::string trace = dir.path + "/practice.jsonl";
  const std::string cmd = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen " ZX_BINARY_DIR
                          "/zephyrix --headless --autopilot --start play --size 1920x1080 --seed 1 "
                          "--frames 2600 --trace " +
                          trace + " --profile " + dir.path + "/practice.db > " + dir.path +
                          "/practice.log 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::set<int> shown, answered;  // dialog steps frozen on, and flown on from
  std::set<std::string> asked;
  bool wasFrozen = false, completed = false, shotReady = false, flew = false;
  int frozenStep = -1, framesFrozen = 0, longestFreeze = 0;
  std::string phase;
  std::ifstream in(trace);
  std::string line;
  while (std::getline(in, line)) {
    rapidjson::Document d;
    d.Parse(line.c_str());
    if (d.HasParseError() || !d.HasMember("phase")) continue;
    phase = d["phase"].GetString();
    if (d.HasMember("profile") && d["profile"].HasMember("TUTORIALCOMPLETED")) completed = true;
    if (d.HasMember("hud") && d["hud"]["shoot"].GetBool()) shotReady = true;
    if (phase == "flight" && d.HasMember("autopilot")) flew = true;
    if (!d.HasMember("tutorial")) continue;
    const auto& t = d["tutorial"];
    const bool frozen = t["frozen"].GetBool() && t["awaitingInput"].GetBool();
    if (frozen) {
      frozenStep = t["dialogStep"].GetInt();
      shown.insert(frozenStep);
      asked.insert(t["expectedInput"].GetString());
      longestFreeze = std::max(longestFreeze, ++framesFrozen);
    } else {
      if (wasFrozen) answered.insert(frozenStep);
      framesFrozen = 0;
    }
    wasFrozen = frozen;
  }
  // Every dialog came and was answered, climb, dive, shoot and any key
  // alike, each after a moment of reading, never left waiting.
  EXPECT_EQ(shown, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(answered, shown);
  EXPECT_EQ(asked, (std::set<std::string>{"up", "down", "shoot", "any"}));
  EXPECT_LT(longestFreeze, 60);
  // The practice shot was picked up (its button showed) and the course
  // flown to its end; the intro then led into a run the autopilot flies.
  EXPECT_TRUE(shotReady);
  EXPECT_TRUE(completed);
  EXPECT_TRUE(flew);
  EXPECT_EQ(phase, "flight");
}

}  // namespace

namespace {

// The trace of a headless run flown with `pilot` (an --autopilot option).
std::string flownTrace(const flighttest::TempDir& dir, const std::string& tag, const std::string& pilot,
                       int frames) {
  const std::string trace = dir.path + "/" + tag + ".jsonl";
  const std::string cmd = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen " ZX_BINARY_DIR
                          "/zephyrix --headless --start run --size 1920x1080 --seed 3 --frames " +
                          std::to_string(frames) + " " + pilot + " --trace " + trace + " --profile " +
                          dir.path + "/" + tag + ".db > " + dir.path + "/" + tag + ".log 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(trace);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// A skill is the planner's answer reaching the keys late (a casual player's
// 250 ms, 15 frames) and now and then wrong, and a seed fixes it all: the
// same seed flies the same run, and the expert is the plain autopilot.
TEST(AutopilotRunTest, SkillsAnswerLateAndRepeatBySeed) {
  flighttest::TempDir dir;
  const std::string casual = flownTrace(dir, "casual1", "--autopilot=casual", 1500);
  EXPECT_EQ(flownTrace(dir, "casual2", "--autopilot=casual", 1500), casual);
  EXPECT_EQ(flownTrace(dir, "expert", "--autopilot=expert", 1500),
            flownTrace(dir, "plain", "--autopilot", 1500));

  std::istringstream lines(casual);
  std::string line;
  int firstChoice = -1, firstPress = -1, differing = 0, flight = 0;
  while (std::getline(lines, line)) {
    rapidjson::Document d;
    d.Parse(line.c_str());
    if (d.HasParseError() || !d.HasMember("autopilot")) continue;
    const auto& a = d["autopilot"];
    ASSERT_TRUE(a.HasMember("pressed")) << line.substr(0, 200);
    EXPECT_STREQ(a["skill"].GetString(), "casual");
    const std::string choice = a["choice"].GetString(), pressed = a["pressed"].GetString();
    const int frame = d["frame"].GetInt();
    if (firstChoice < 0 && choice != "letgo") firstChoice = frame;
    if (firstPress < 0 && pressed != "letgo") firstPress = frame;
    differing += choice != pressed;
    ++flight;
  }
  ASSERT_GE(firstChoice, 0);
  EXPECT_GE(firstPress, firstChoice + 15);
  EXPECT_GT(differing, flight / 20);  // the thumb trails the eye all along
  EXPECT_GT(flight, 300);
}
