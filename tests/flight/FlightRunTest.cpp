// The real binary flown headless from an input script: the run is
// reproducible and flies the way the controls say.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/FlightTestSupport.h"

namespace {

// Climb, then a long dive down toward the ground, then short dive taps that
// keep the copter low (hovering alone drifts up).
const char* kScript =
    "100 key down left\n150 key up left\n"
    "160 key down right\n300 key up right\n"
    "340 key down right\n345 key up right\n"
    "400 key down right\n405 key up right\n"
    "460 key down right\n465 key up right\n"
    "520 key down right\n525 key up right\n"
    "580 key down right\n585 key up right\n"
    "640 key down right\n645 key up right\n"
    "700 key down right\n705 key up right\n"
    "760 key down right\n765 key up right\n"
    "820 key down right\n825 key up right\n"
    "880 key down right\n885 key up right\n";

// The design width of each surface's resolution class.
float W(const std::string& size) {
  // Any size not named here gets 2560, 1920x1080 among them, so a new size from another resolution
  // class needs its own case or the distance check below uses the wrong scale.
  return size == "854x480" ? 960 : size == "1024x768" ? 2048 : 2560;
}

// One trace line, reduced to what the tests judge. x is in design units while vx is in m/s, so
// comparing distance with speed needs the W(size) / 20 factor.
struct Frame {
  int frame = 0;
  std::string phase, name;
  double x = 0, y = 0, vx = 0, vy = 0, angle = 0;
};

class FlightRunTest : public ::testing::Test {
 protected:
  void SetUp() override { dir.write("input.txt", kScript); }
  // Runs the binary once and returns its whole trace as text. The tag names the trace, the log and
  // the profile, so runs within one test neither overwrite each other nor start from a profile an
  // earlier run has saved.
  std::string fly(const std::string& tag, const std::string& size, int seed) {
    const std::string trace = dir.path + "/" + tag + ".jsonl";
    const std::string cmd = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen " ZX_BINARY_DIR
                            "/zephyrix --headless --start run --size " +
                            size + " --seed " + std::to_string(seed) + " --frames 900 --input " + dir.path +
                            "/input.txt --trace " + trace + " --profile " + dir.path + "/" + tag + ".db > " +
                            dir.path + "/" + tag + ".log 2>&1";
    // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
    // After a failed run the function still goes on, and a trace that was never written comes back
    // as an empty string.
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(trace);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Lines that do not parse or carry no copter are dropped, so the later count of 900 also shows
  // that no frame lacked its copter.
  static std::vector<Frame> frames(const std::string& text) {
    std::vector<Frame> out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
      rapidjson::Document d;
      d.Parse(line.c_str());
      if (d.HasParseError() || !d.HasMember("copter")) continue;
      Frame f;
      f.frame = d["frame"].GetInt();
      f.phase = d["phase"].GetString();
      const auto& c = d["copter"];
      f.x = c["x"].GetDouble();
      f.y = c["y"].GetDouble();
      f.vx = c["vx"].GetDouble();
      f.vy = c["vy"].GetDouble();
      f.angle = c["angle"].GetDouble();
      f.name = c["name"].GetString();
      out.push_back(f);
    }
    return out;
  }
  flighttest::TempDir dir;
};

TEST_F(FlightRunTest, SameSeedAndScriptGiveTheSameRun) {
  const std::string a = fly("a", "1920x1080", 1);
  const std::string b = fly("b", "1920x1080", 1);
  // Two empty traces would compare equal, so this has to hold before the comparison means
  // anything.
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << "two runs with seed 1 differ";
  EXPECT_FALSE(a == fly("c", "1920x1080", 2)) << "the seed changes nothing";
}

TEST_F(FlightRunTest, ScriptedControlsClimbTiltAndDive) {
  for (const char* size : {"1920x1080", "854x480", "1024x768"}) {
    const auto run = frames(fly(std::string("run") + size, size, 1));
    ASSERT_EQ(run.size(), 900u) << size;
    EXPECT_EQ(run.front().phase, "flyin") << size;
    // The obstacles may end the run late on; everything below is judged
    // while the copter is flying.
    size_t start = 0, end = run.size();
    // Finds the first unbroken stretch of flight as the half-open range [start, end). Zero stands
    // for "not found yet" in start, which works because frame 0 belongs to the fly-in. With flight
    // in entries 90 to 699, start is 90 and end is 700; if flight lasts to the last line, end
    // stays at run.size().
    for (size_t i = 0; i < run.size(); ++i) {
      if (!start && run[i].phase == "flight") start = i;
      if (start && end == run.size() && run[i].phase != "flight") end = i;
    }
    ASSERT_GT(start, 0u) << size << ": the fly-in never ended";
    EXPECT_GT(run[start].frame, 80) << size;
    EXPECT_LT(run[start].frame, 100) << size;
    ASSERT_GT(run[end - 1].frame, 301) << size << ": crashed before the dive was over";
    double maxVx = 0, climbVy = 0, climbTilt = 0, diveVy = 0, diveTilt = 0;
    // Begins one past start because each frame is compared with the one before it.
    for (size_t i = start + 1; i < end; ++i) {
      const Frame& f = run[i];
      maxVx = std::max(maxVx, f.vx);
      EXPECT_GE(f.x, run[i - 1].x - 0.01) << size << " frame " << f.frame;
      // The script holds the climb key from frame 100 to 150, and the window is shifted by one
      // frame to 101 to 151. The dive window below is shifted the same way.
      if (f.frame > 100 && f.frame <= 151) {
        climbVy = std::max(climbVy, f.vy);
        climbTilt = std::min(climbTilt, f.angle);
      }
      if (f.frame > 160 && f.frame <= 301) {
        diveVy = std::min(diveVy, f.vy);
        diveTilt = std::max(diveTilt, f.angle);
      }
    }
    // Close to 10 m/s on average (20 m a view width), never faster.
    const double seconds = (end - 1 - start) / 60.0;
    // At 1920x1080, ten seconds of flight must cover more than 0.9 * 10 * 10 * 2560 / 20 = 11520
    // design units.
    EXPECT_GT(run[end - 1].x - run[start].x, 0.9 * 10 * seconds * W(size) / 20) << size;
    EXPECT_LE(maxVx, 10.0 + 1e-3) << size;
    EXPECT_GT(maxVx, 9.9) << size;
    EXPECT_GT(climbVy, 4) << size;
    EXPECT_LT(climbTilt, -15) << size;
    EXPECT_LT(diveVy, -4) << size;
    EXPECT_GT(diveTilt, 15) << size;
  }
}

}  // namespace
