// The search's short cuts keep its decisions: flown first from any path of
// its tree, or from none, it chooses the same path with the same gap and
// worth; the heights it leaves out as out of reach are out of reach of
// every sequence of controls; the short list of plans, laid out once for
// all, gets the gaps each meets step by step; the copter's box at a tilt
// is read from the bin at or below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "autopilot/FlightPlanner.h"
#include "autopilot/PathSearch.h"

namespace {

using autopilot::Control;
using autopilot::CopterModel;
using autopilot::Decision;
using autopilot::FlightPlanner;
using autopilot::Obstacle;
using autopilot::PathSearch;
using autopilot::Pickup;
using autopilot::Surroundings;

// The first copter at 1920x1080 with a 2.8 m x 1.2 m outline that tilts.
CopterModel firstCopter(float y, float vy = 0) {
  CopterModel m;
  m.y = y;
  m.vx = 10;
  m.vy = vy;
  m.mass = 2.5f;
  m.aspect = 9.0f / 16.0f;
  m.inertia = 2.0f;
  const float outline[] = {-1.4f, -0.6f, 1.4f, -0.6f, 1.4f, 0.6f, -1.4f, 0.6f};
  m.setOutline(outline, 4);
  return m;
}

Obstacle box(float x0, float y0, float x1, float y1) {
  Obstacle o;
  o.minX = x0;
  o.minY = y0;
  o.maxX = x1;
  o.maxY = y1;
  return o;
}

Obstacle circle(float cx, float cy, float r) {
  Obstacle o = box(cx - r, cy - r, cx + r, cy + r);
  o.cx = cx;
  o.cy = cy;
  o.radius = r;
  return o;
}

Pickup coin(float x, float y) {
  return {x, y, x + 0.4f, y + 0.4f, 0, 0, 0.04f};
}

struct View {
  const char* what;
  Surroundings around;
  CopterModel copter;
};

Surroundings sky() {
  Surroundings s;
  s.floorY = 0;
  s.ceilingY = 24;
  return s;
}

std::vector<View> views() {
  std::vector<View> all;
  {
    View v{"open sky", sky(), firstCopter(12)};
    all.push_back(v);
  }
  {
    // A row of coins climbing ahead, and a few far above and below.
    View v{"coins in open sky", sky(), firstCopter(12)};
    for (int i = 0; i < 8; ++i)
      v.around.pickups.push_back(coin(4.0f + 1.5f * float(i), 12.5f + 0.4f * float(i)));
    for (float x : {6.0f, 12.0f, 18.0f}) {
      v.around.pickups.push_back(coin(x, 22));
      v.around.pickups.push_back(coin(x, 2));
    }
    all.push_back(v);
  }
  {
    // A round rock ahead at the copter's height: over or under, with room.
    View v{"a rock ahead", sky(), firstCopter(12)};
    v.around.obstacles.push_back(circle(8, 12, 1.2f));
    all.push_back(v);
  }
  {
    // A corridor with coins along its top, where a path is too tight to
    // count them, and a gravity field beside it.
    View v{"a corridor with coins at its top", sky(), firstCopter(12)};
    v.around.obstacles.push_back(box(6, 14.4f, 14, 24));
    v.around.obstacles.push_back(box(6, 0, 14, 9.8f));
    Obstacle field = circle(17, 15, 1.5f);
    field.forgiveness = 1.0f;
    v.around.obstacles.push_back(field);
    for (float x : {7.0f, 9.0f, 11.0f, 13.0f}) v.around.pickups.push_back(coin(x, 13.6f));
    all.push_back(v);
  }
  {
    // Two rocks closing the way as the copter comes, and a fireball falling
    // onto where it hovers.
    View v{"a closing gap", sky(), firstCopter(12, 1.5f)};
    Obstacle upper = box(9, 15, 11, 18), lower = box(9, 6, 11, 9);
    upper.vy = -1.5f;
    lower.vy = 1.5f;
    v.around.obstacles.push_back(upper);
    v.around.obstacles.push_back(lower);
    Obstacle ball = circle(5, 18, 0.4f);
    ball.vx = -4;
    ball.vy = -6;
    v.around.obstacles.push_back(ball);
    v.around.pickups.push_back(coin(10, 11.8f));
    all.push_back(v);
  }
  {
    // A slalom: a wall below 5 m ahead, one above 16 m ahead; many paths
    // get through with the same room.
    View v{"a slalom", sky(), firstCopter(12)};
    v.around.obstacles.push_back(box(5, 0, 6.5f, 12.6f));
    v.around.obstacles.push_back(box(16, 12.2f, 17.5f, 24));
    all.push_back(v);
  }
  {
    // A thin wall below to climb over soon and a rock above it, higher
    // than the copter can climb by then, but near enough to count.
    View v{"between a wall and a rock", sky(), firstCopter(12)};
    v.around.obstacles.push_back(box(4, 0, 4.5f, 12));
    v.around.obstacles.push_back(box(4, 15.3f, 4.5f, 24));
    all.push_back(v);
  }
  {
    // A rock just beyond the two seconds ahead, on the copter's line.
    View v{"a rock at the horizon", sky(), firstCopter(12)};
    v.around.obstacles.push_back(circle(23.8f, 12, 1.2f));
    all.push_back(v);
  }
  {
    // Rocks at every height: every path meets one, most crash.
    View v{"no way through", sky(), firstCopter(12, -4)};
    for (int i = 0; i < 6; ++i)
      v.around.obstacles.push_back(box(7, 4.0f * float(i), 9, 4.0f * float(i) + 4.2f));
    all.push_back(v);
  }
  return all;
}

bool sameDecision(const Decision& a, const Decision& b) {
  return a.control == b.control && a.clearance == b.clearance && a.worth == b.worth;
}

TEST(PathSearchTest, AnyFirstPathOrNoneGivesTheSameDecision) {
  auto search = std::make_unique<PathSearch>();
  // Every path of the tree: the control held over each of its stretches.
  std::vector<PathSearch::Path> paths;
  const int stretches = static_cast<int>(PathSearch::kSegmentEnds.size());
  int count = 1;
  for (int i = 0; i < stretches; ++i) count *= 3;
  for (int n = 0; n < count; ++n) {
    PathSearch::Path p{};
    for (int i = 0, k = n; i < stretches; ++i, k /= 3) p[size_t(i)] = static_cast<Control>(k % 3);
    paths.push_back(p);
  }
  for (const View& v : views())
    for (Control current : {Control::LET_GO, Control::CLIMB, Control::DIVE}) {
      search->prepare(v.copter, v.around);
      const Decision alone = search->run(current, nullptr);
      const PathSearch::Path chosen = search->chosen();
      int differing = 0;
      for (const PathSearch::Path& hint : paths) {
        const Decision d = search->run(current, &hint);
        if (!sameDecision(d, alone) || search->chosen() != chosen) ++differing;
      }
      EXPECT_EQ(differing, 0) << v.what << ", holding " << autopilot::controlName(current) << ": chose "
                              << autopilot::controlName(alone.control) << " (" << alone.clearance << ", "
                              << alone.worth << ") alone";
      // The planner's own decision, from whatever it flew before, is the same.
      const Decision planned = autopilot::FlightPlanner().decide(v.copter, v.around, current);
      EXPECT_TRUE(sameDecision(planned, alone)) << v.what;
    }
}

// The chosen path flown again step by step against every obstacle of the
// view (not only those the search laid out beside each step): its smallest
// gap, with a later gap counting 0.15 m a second more, is the decision's.
float clearanceAlong(const View& v, const PathSearch::Path& path) {
  CopterModel m = v.copter;
  autopilot::Motion motion{m.y, m.vy, m.angle, m.angularVelocity};
  float x = m.x, vx = m.vx, t = 0, running = 4 * FlightPlanner::kEnough;
  size_t stretch = 0;
  for (int i = 1; i <= PathSearch::kColumns; ++i) {
    const float dt = PathSearch::stepLength(i);
    autopilot::advanceForward(m, vx, dt);
    x += dt * vx;
    t += dt;
    if (i > PathSearch::kSegmentEnds[stretch]) ++stretch;
    autopilot::advance(m, motion, path[stretch], dt);
    const autopilot::Extents e = m.extentsAt(motion.angle);
    float gap = std::min(
        {FlightPlanner::kEnough, motion.y - e.below - v.around.floorY, v.around.ceilingY - motion.y});
    for (const Obstacle& o : v.around.obstacles)
      gap = std::min(gap, autopilot::gapTo(o, t, x, motion.y, e, gap));
    running = std::min(running, gap + 0.15f * t);
    if (running < -1) break;
  }
  return running;
}

TEST(PathSearchTest, TheStepsLeaveOutNothingThatNarrowsAPath) {
  auto search = std::make_unique<PathSearch>();
  for (const View& v : views())
    for (Control current : {Control::LET_GO, Control::CLIMB, Control::DIVE}) {
      search->prepare(v.copter, v.around);
      const Decision d = search->run(current);
      EXPECT_NEAR(clearanceAlong(v, search->chosen()), d.clearance, 1e-4f)
          << v.what << ", holding " << autopilot::controlName(current);
    }
}

TEST(PathSearchTest, EachPlansGapIsTheOneMetStepByStep) {
  // The short list of plans, their steps laid out once for all: each
  // plan's gap is the smallest met flying it against every obstacle in
  // turn, nearest sideways or not.
  const FlightPlanner planner;
  for (const View& v : views()) {
    std::vector<float> laidOut(planner.plans().size());
    planner.clearancesOf(v.copter, v.around, planner.plans().data(), laidOut.size(), laidOut.data());
    for (size_t n = 0; n < laidOut.size(); ++n) {
      const autopilot::Plan& plan = planner.plans()[n];
      CopterModel m = v.copter;
      float worst = 4 * FlightPlanner::kEnough;
      for (int i = 1; i <= FlightPlanner::kSteps; ++i) {
        FlightPlanner::step(m, i <= plan.switchStep ? plan.first : plan.then, FlightPlanner::kStep);
        const float t = float(i) * FlightPlanner::kStep;
        const autopilot::Extents e = m.extentsAt(m.angle);
        float gap = std::min(m.y - e.below - v.around.floorY, v.around.ceilingY - m.y);
        for (const Obstacle& o : v.around.obstacles)
          gap = std::min(gap, autopilot::gapTo(o, t, m.x, m.y, e, 1e9f));
        worst = std::min(worst, gap + 0.15f * t);
        if (worst < -1) break;
      }
      EXPECT_EQ(laidOut[n], worst) << v.what << ", plan " << n;
      EXPECT_EQ(planner.clearanceOf(v.copter, v.around, plan), worst) << v.what << ", plan " << n;
    }
  }
}

TEST(PathSearchTest, NoSequenceOfControlsLeavesTheHeightsInReach) {
  auto search = std::make_unique<PathSearch>();
  struct Start {
    const char* what;
    float vy, aspect, thrust;
  } starts[] = {
      {"at rest", 0, 9.0f / 16.0f, 170},
      {"hovering up a little", 0.0005f, 9.0f / 16.0f, 170},
      {"at the climb limit", 5.625f, 9.0f / 16.0f, 170},
      {"thrown up by a boost", 12, 9.0f / 16.0f, 170},
      {"diving", -5.6f, 9.0f / 16.0f, 170},
      {"falling past the dive's limit", -9, 9.0f / 16.0f, 170},
      {"a stronger copter on a squarer screen", -2, 0.75f, 260},
  };
  uint32_t seed = 7;
  auto draw = [&seed](int n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % uint32_t(n));
  };
  for (const Start& s : starts) {
    CopterModel m = firstCopter(12, s.vy);
    m.aspect = s.aspect;
    m.thrust = s.thrust;
    search->prepare(m, sky());
    // Each control held throughout, then sequences switching at random
    // steps (as often as every step).
    for (int trial = 0; trial < 203; ++trial) {
      autopilot::Motion motion{m.y, m.vy, 0, 0};
      Control c = static_cast<Control>(trial % 3);
      int outside = 0;
      for (int i = 1; i <= PathSearch::kColumns; ++i) {
        if (trial >= 3 && draw(trial % 4 + 1) == 0) c = static_cast<Control>(draw(3));
        autopilot::advance(m, motion, c, PathSearch::stepLength(i));
        const auto r = search->reach(i);
        if (motion.y < r[0] || motion.y > r[1]) ++outside;
      }
      EXPECT_EQ(outside, 0) << s.what << ", trial " << trial;
    }
    // The extremes: every state reached, step after step, kept where it
    // is highest, lowest, and spread over its climb rates.
    std::vector<autopilot::Motion> states{{m.y, m.vy, 0, 0}}, next;
    int outside = 0;
    for (int i = 1; i <= PathSearch::kColumns; ++i) {
      next.clear();
      for (const autopilot::Motion& from : states)
        for (Control c : {Control::LET_GO, Control::CLIMB, Control::DIVE}) {
          autopilot::Motion to = from;
          autopilot::advance(m, to, c, PathSearch::stepLength(i));
          const auto r = search->reach(i);
          if (to.y < r[0] || to.y > r[1]) ++outside;
          next.push_back(to);
        }
      if (next.size() > 300) {
        std::vector<autopilot::Motion> kept;
        std::sort(next.begin(), next.end(), [](auto& a, auto& b) { return a.y < b.y; });
        kept.insert(kept.end(), next.begin(), next.begin() + 50);
        kept.insert(kept.end(), next.end() - 50, next.end());
        std::sort(next.begin(), next.end(), [](auto& a, auto& b) { return a.vy < b.vy; });
        for (size_t k = 0; k < next.size(); k += next.size() / 100) kept.push_back(next[k]);
        next.swap(kept);
      }
      states.swap(next);
    }
    EXPECT_EQ(outside, 0) << s.what << ": states beyond the reach";
    // And the reach is the copter's, not the sky's: a step from rest
    // moves it a few centimetres.
    const auto first = search->reach(1);
    EXPECT_LT(first[1] - first[0], 0.2f) << s.what;
  }
}

TEST(PathSearchTest, TheTiltTableIsReadAtTheBinAtOrBelow) {
  // 33 bins from -40 to +40 degrees, 2.5 degrees apart.
  struct Case {
    float degrees;
    int bin;
  } cases[] = {
      {-90, 0}, {-40, 0}, {-38, 0}, {-37, 1}, {0.5f, 16}, {3, 17}, {-1, 15}, {39, 31}, {40.5f, 32}, {90, 32},
  };
  for (const Case& k : cases)
    EXPECT_EQ(CopterModel::tiltBin(k.degrees * 3.14159265f / 180), k.bin) << k.degrees;
  EXPECT_EQ(CopterModel::tiltBin(std::nanf("")), 0);
  // Each bin holds the wider of its own box and the next one's.
  CopterModel m = firstCopter(0);
  for (int b = 0; b + 1 < CopterModel::kTiltBins; ++b) {
    const float between = (-40 + 2.5f * (float(b) + 0.5f)) * 3.14159265f / 180;
    const float high = 1.4f * std::fabs(std::sin(between)) + 0.6f * std::cos(between);
    EXPECT_GE(m.extentsAt(between).above, high - 1e-4f) << b;
  }
}

}  // namespace
