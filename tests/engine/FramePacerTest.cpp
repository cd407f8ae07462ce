// Window frame pacing on a fake clock: when frames are shown for a given
// amount of work per frame (on the timeline, late, skipped after a stall),
// that the timeline does not drift, how close to its moment the wait returns
// and how long it spins when sleeps wake late, and when a display's vsync
// claim is found false.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/FramePacer.h"

using namespace zx;
using namespace std::chrono_literals;
using Duration = FramePacer::Duration;

namespace {

constexpr double kSixtieth = 1.0 / 60.0;

// A clock that moves only when the pacer sleeps or spins (or the test does
// the frame's work); each sleep wakes `oversleep` late.
class FakeTime : public FramePacer::TimeSource {
 public:
  Duration t{0};
  Duration oversleep{0};
  int64_t spins = 0;
  Duration now() override { return t; }
  void sleepFor(Duration d) override { t += d + oversleep; }
  void relax() override {
    t += 1us;
    ++spins;
  }
};

double ms(Duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

Duration fromMs(double v) {
  return Duration(int64_t(std::llround(v * 1e6)));
}

// Shows one frame per entry of `work`: wait for its moment, note it, then
// the frame's work (ms) moves the clock.
std::vector<double> shownAt(FakeTime& time, FramePacer& pacer, const std::vector<double>& work) {
  std::vector<double> shown;
  for (double w : work) {
    pacer.waitForNextFrame(kSixtieth);
    shown.push_back(ms(time.t));
    time.t += fromMs(w);
  }
  return shown;
}

TEST(FramePacerTest, FramesAreShownOnTheTimelineLateOrSkippedNeverInABurst) {
  struct Case {
    const char* name;
    std::vector<double> work;   // ms of work after each shown frame
    std::vector<double> shown;  // ms, when each frame is shown
    int64_t skipped;
  };
  const Case cases[] = {
      {"light work", {5, 5, 5, 5}, {0, 16.667, 33.333, 50.0}, 0},
      {"no work at all", {0, 0, 0}, {0, 16.667, 33.333}, 0},
      // 3.3 ms late: shown at once, and the next is on the timeline again.
      {"a frame a little late", {5, 20, 5, 5}, {0, 16.667, 36.667, 50.0}, 0},
      {"late by just under half a frame", {5, 24, 5}, {0, 16.667, 40.667}, 0},
      // 9.3 ms late: the moment is given up for the next one.
      {"late by just over half a frame", {5, 26, 5}, {0, 16.667, 50.0}, 1},
      // 78 ms late: five moments pass unshown and the frames after the
      // stall keep their full interval, none is shown at once to catch up.
      {"a stall", {5, 95, 5, 5}, {0, 16.667, 116.667, 133.333}, 5},
      {"two stalls", {40, 5, 60, 5}, {0, 50.0, 66.667, 133.333}, 2 + 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTime time;
    time.t = 5s;  // the timeline starts wherever the clock stands
    FramePacer pacer(time);
    std::vector<double> shown = shownAt(time, pacer, c.work);
    ASSERT_EQ(shown.size(), c.shown.size());
    for (size_t i = 0; i < shown.size(); ++i)
      EXPECT_NEAR(shown[i] - 5000.0, c.shown[i], 0.002) << "frame " << i;
    EXPECT_EQ(pacer.skippedFrames(), c.skipped);
  }
}

TEST(FramePacerTest, TheTimelineDoesNotDriftOverAnHour) {
  // 1/60 s is no whole number of nanoseconds: a deadline kept by adding a
  // rounded step would be 72 us off after an hour.
  FakeTime time;
  FramePacer pacer(time);
  Duration last{0};
  for (int i = 0; i <= 60 * 3600; ++i) last = pacer.nextDeadline(kSixtieth);
  EXPECT_EQ(last, Duration(3600s));
}

TEST(FramePacerTest, ANewIntervalStartsFromTheLastMoment) {
  FakeTime time;
  FramePacer pacer(time);
  std::vector<double> at;
  for (double interval : {kSixtieth, kSixtieth, 1.0 / 30, 1.0 / 30, kSixtieth})
    at.push_back(ms(pacer.nextDeadline(interval)));
  const std::vector<double> expected = {0, 16.667, 50.0, 83.333, 100.0};
  ASSERT_EQ(at.size(), expected.size());
  for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], expected[i], 0.001) << i;
  EXPECT_EQ(pacer.skippedFrames(), 0);
}

TEST(FramePacerTest, ARestartBeginsTheTimelineAtOnce) {
  FakeTime time;
  FramePacer pacer(time);
  pacer.nextDeadline(kSixtieth);
  pacer.nextDeadline(kSixtieth);
  time.t = 10s;
  pacer.restart();
  EXPECT_EQ(pacer.nextDeadline(kSixtieth), Duration(10s));
  EXPECT_EQ(pacer.skippedFrames(), 0);  // a restart gives up nothing
}

TEST(FramePacerTest, TheWaitMeetsItsMomentAndSpinsOnlyBriefly) {
  struct Case {
    const char* name;
    Duration oversleep;  // how late every sleep wakes
    Duration mostLate;   // the latest a frame may be shown after its moment
  };
  const Case cases[] = {
      {"exact sleeps", 0us, 1us},
      {"the usual timer slack", 50us, 1us},
      {"a busy machine", 300us, 1us},
      {"a very busy machine", 1000us, 1us},
      // Worse than the longest spin: the wait gives up the CPU and is late
      // by what the spin could not cover, never by a whole late sleep.
      {"sleeps far too late", 3000us, 1500us + 1us},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTime time;
    time.oversleep = c.oversleep;
    FramePacer pacer(time);
    Duration worstLate{0};
    int64_t worstSpins = 0;
    for (int frame = 0; frame < 240; ++frame) {
      const Duration due = pacer.nextDeadline(kSixtieth);
      const int64_t spinsBefore = time.spins;
      pacer.waitUntil(due);
      // The first frames learn how late this machine's sleeps wake.
      if (frame >= 10) {
        worstLate = std::max(worstLate, time.t - due);
        worstSpins = std::max(worstSpins, time.spins - spinsBefore);
      }
      time.t += 4ms;  // the frame's work
    }
    EXPECT_LE(worstLate, c.mostLate);
    EXPECT_GE(worstLate, 0us);
    // Each spin turn is 1 us here: never spinning for more than the window allows.
    EXPECT_LE(worstSpins, int64_t(FramePacer::kMaxSpin / 1us));
    if (c.oversleep < FramePacer::kMinSpin) {
      EXPECT_LE(worstSpins, int64_t(FramePacer::kMinSpin / 1us));
    }
  }
}

TEST(FramePacerTest, AWaitForAMomentPassedReturnsAtOnce) {
  FakeTime time;
  time.t = 1s;
  FramePacer pacer(time);
  pacer.waitUntil(Duration(1s) - 3ms);
  EXPECT_EQ(time.t, Duration(1s));
  EXPECT_EQ(time.spins, 0);
}

TEST(VsyncWatchTest, AFalseClaimIsFoundByPresentsThatKeepComingEarly) {
  struct Case {
    const char* name;
    std::vector<double> intervals;  // ms between frames handed to the display
    bool holds;
  };
  std::vector<double> steady(300, 16.67);
  std::vector<double> afterStall = steady;
  afterStall[100] = 50.0, afterStall[101] = 1.0, afterStall[102] = 2.0;  // the buffers fill again
  std::vector<double> bimodal;
  for (int i = 0; i < 100; ++i) bimodal.push_back(i % 2 ? 31.5 : 1.8);
  std::vector<double> fourEarlyApart = steady;
  fourEarlyApart[10] = fourEarlyApart[50] = 2.0;
  fourEarlyApart[130] = fourEarlyApart[170] = 2.0;  // two in each count window
  std::vector<double> fourEarlyClose = steady;
  fourEarlyClose[10] = fourEarlyClose[30] = fourEarlyClose[50] = fourEarlyClose[70] = 2.0;
  std::vector<double> faster(300, 6.9);  // a 144 Hz display: not a 60 Hz refresh to pace by
  const Case cases[] = {
      {"a real 60 Hz display", steady, true},
      {"a stall and the buffers it frees", afterStall, true},
      {"a virtual server's presents", bimodal, false},
      {"a few early frames far apart", fourEarlyApart, true},
      {"early frames close together", fourEarlyClose, false},
      {"a faster display", faster, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VsyncWatch watch;
    Duration t = 2s;
    bool holds = watch.holds(t);
    for (double v : c.intervals) {
      t += fromMs(v);
      holds = watch.holds(t);
    }
    EXPECT_EQ(holds, c.holds);
  }
}

TEST(VsyncWatchTest, AClaimFoundFalseStaysFalse) {
  VsyncWatch watch;
  Duration t{0};
  for (int i = 0; i < 8; ++i) watch.holds(t += 2ms);
  for (int i = 0; i < 400; ++i) watch.holds(t += 16667us);
  EXPECT_FALSE(watch.holds(t += 16667us));
}

}  // namespace
