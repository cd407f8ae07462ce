// Per-frame updates and named timers: when they fire, how often, and that
// cancelling works from anywhere, including a timer's own callback.
#include <gtest/gtest.h>

#include "EngineTestUtil.h"
#include "engine/Node.h"
#include "engine/Scheduler.h"

using namespace zx;
using zxtest::EngineTest;
using zxtest::kFrame;

namespace {

// Steps the engine frame by frame and checks which callbacks ran, how often and in what order.
// Nodes are hung on the running scene with addNode, their callbacks bump counters or append to
// logs held in test locals, and frames() drives them before the results are compared. Loops over
// cases remove the node at the end of a pass, because its callback refers to a counter that goes
// out of scope there. Expected frame numbers follow from sixty frames to the second.
class SchedulerTest : public EngineTest {
 protected:
  Ptr<Node> addNode() {
    auto n = Node::create();
    scene->addChild(n);
    return n;
  }
  // Frame numbers (from 1) on which `hits` grew.
  static std::vector<int> firingFrames(int& hits, int n) {
    // A frame is listed once per firing, so a timer that went off twice on frame 30 would give
    // {30, 30} and not pass as {30}.
    std::vector<int> at;
    for (int f = 1; f <= n; ++f) {
      const int before = hits;
      frames(1);
      for (int k = before; k < hits; ++k) at.push_back(f);
    }
    return at;
  }
};

TEST_F(SchedulerTest, OneShotFiresOnceOnTheFrameItIsDue) {
  struct Case {
    float delay;
    int frame;
  };
  // Half a second is 30 steps of a sixtieth, so rounding in the summed steps must not push the
  // firing to frame 31. A zero delay still waits for the first frame.
  const Case cases[] = {{0.0f, 1}, {kFrame, 1}, {0.5f, 30}, {1.0f, 60}, {5.0f, 300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.delay);
    auto n = addNode();
    int hits = 0;
    n->scheduleOnce([&](float) { ++hits; }, c.delay, "once");
    // 400 frames run well past the longest delay, due on frame 300, so a second firing would be
    // caught.
    EXPECT_EQ(firingFrames(hits, 400), std::vector<int>{c.frame});
    EXPECT_FALSE(n->isScheduled("once"));
    n->removeFromParent();
  }
}

TEST_F(SchedulerTest, IntervalTimersFireAtMostOncePerFrameWithoutDrift) {
  struct Case {
    float interval;
    int frames;
    int expected;
  };
  // At sixty frames a second 0.25 s is 15 frames, and 600 / 15 gives 40 firings; 0.1 s is 6
  // frames, and 60 / 6 gives 10.
  const Case cases[] = {
      {0.0f, 60, 60},    // every frame
      {0.1f, 60, 10},    //
      {0.25f, 600, 40},  // no drift over ten seconds
      {0.005f, 60, 60},  // shorter than a frame: still once a frame
      {1.0f, 59, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interval);
    auto n = addNode();
    int hits = 0;
    n->schedule([&](float) { ++hits; }, c.interval, "tick");
    frames(c.frames);
    EXPECT_EQ(hits, c.expected);
    n->removeFromParent();
  }
}

TEST_F(SchedulerTest, TimersCanBeCancelledFromTheirOwnCallback) {
  auto n = addNode();
  int perFrame = 0, interval = 0, other = 0;
  n->schedule(
      [&](float) {
        if (++perFrame == 3) n->unschedule("self");
      },
      "self");
  n->schedule(
      [&](float) {
        ++interval;
        // The timer is due on frames 6, 12 and 18 of the 20, so a cancel that failed would leave 3
        // firings instead of 1.
        n->unschedule("slow");
      },
      0.1f, "slow");
  n->schedule([&](float) { ++other; }, "other");
  frames(20);
  EXPECT_EQ(perFrame, 3);
  EXPECT_EQ(interval, 1);
  EXPECT_EQ(other, 20) << "cancelling one timer must not disturb its neighbours";
  EXPECT_FALSE(n->isScheduled("self"));
  EXPECT_FALSE(n->isScheduled("slow"));
  EXPECT_TRUE(n->isScheduled("other"));
}

TEST_F(SchedulerTest, ATimerCanReplaceItselfAndCancelOthers) {
  auto n = addNode();
  std::vector<std::string> log;
  n->scheduleOnce(
      [&](float) {
        log.push_back("first");
        // Reuses the name of the timer that is running. The line after it still reads this
        // lambda's captures, so the scheduler must keep the running callback alive while its entry
        // is replaced.
        n->scheduleOnce([&](float) { log.push_back("again"); }, 0.1f, "t");
        n->unschedule("victim");
      },
      0.1f, "t");
  n->schedule([&](float) { log.push_back("victim"); }, 0.1f,
              "victim");  // due the same frame, but later in order
  frames(30);
  EXPECT_EQ(log, (std::vector<std::string>{"first", "again"}));
}

TEST_F(SchedulerTest, UpdatesRunBeforeTimersAndEachInTheOrderScheduled) {
  struct Recorder : Node {
    std::vector<std::string>* out = nullptr;
    std::string name;
    void update(float) override { out->push_back(name); }
  };
  std::vector<std::string> order;
  auto a = std::make_shared<Recorder>(), b = std::make_shared<Recorder>();
  a->out = b->out = &order;
  a->name = "update a";
  b->name = "update b";
  scene->addChild(a);
  scene->addChild(b);
  a->schedule([&](float) { order.push_back("timer a"); }, "x");
  // Node b registers its update before a, against the order in the scene, so the result shows that
  // scheduling order decides.
  b->scheduleUpdate();
  a->scheduleUpdate();
  b->schedule([&](float) { order.push_back("timer b"); }, "x");
  frames(1);
  EXPECT_EQ(order, (std::vector<std::string>{"update b", "update a", "timer a", "timer b"}));
}

TEST_F(SchedulerTest, TimerAddedDuringAStepWaitsForTheNextFrame) {
  auto n = addNode();
  int inner = 0;
  n->scheduleOnce([&](float) { n->schedule([&](float) { ++inner; }, "inner"); }, 0.0f, "outer");
  frames(1);
  EXPECT_EQ(inner, 0);
  frames(1);
  EXPECT_EQ(inner, 1);
}

TEST_F(SchedulerTest, PausedNodeTimersStandStill) {
  auto n = addNode();
  int hits = 0;
  n->scheduleOnce([&](float) { ++hits; }, 1.0f, "once");
  frames(30);
  n->pause();
  frames(120);
  EXPECT_EQ(hits, 0);
  n->resume();
  // 30 frames before the pause and 29 after make 59, one short of the second; the 120 paused
  // frames count for nothing.
  frames(29);
  EXPECT_EQ(hits, 0);
  frames(1);
  EXPECT_EQ(hits, 1);
}

TEST_F(SchedulerTest, ACallbackMayRemoveItsOwnNode) {
  std::weak_ptr<Node> watch;
  int neighbour = 0;
  {
    auto n = addNode();
    watch = n;
    n->schedule(
        [n = n.get()](float) {
          n->removeFromParent();  // last owner goes: the node dies after the callback
        },
        "die");
  }
  auto m = addNode();
  m->schedule([&](float) { ++neighbour; }, "live");
  frames(3);
  EXPECT_TRUE(watch.expired());
  EXPECT_EQ(neighbour, 3);
  EXPECT_EQ(Director::getInstance().getScheduler().timerCount(), 1u);
}

TEST_F(SchedulerTest, DestroyedNodeTakesItsTimersWithIt) {
  auto& sched = Director::getInstance().getScheduler();
  {
    auto n = addNode();
    n->schedule([](float) {}, "a");
    n->schedule([](float) {}, 0.5f, "b");
    n->scheduleUpdate();
    // The per-frame update is not among the counted timers.
    EXPECT_EQ(sched.timerCount(), 2u);
    // The local pointer still owns the node here, so it dies at the end of the block, and that
    // must clear its timers.
    n->removeFromParentAndCleanup(false);
  }
  EXPECT_EQ(sched.timerCount(), 0u);
  frames(2);  // nothing left to call into freed memory
}

}  // namespace
