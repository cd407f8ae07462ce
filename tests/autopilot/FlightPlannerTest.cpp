// The planner on hand-made surroundings: it steers round what is ahead
// (through a slalom too), keeps off the ground and the height limit,
// measures gaps to boxes, circles and fireballs not fired yet, takes coins
// only on a safe path, fires only at a rock that closes the way, and its
// point model flies and tilts as the copter's rules say.
#include <gtest/gtest.h>

#include <cmath>

#include "autopilot/FlightPlanner.h"
#include "autopilot/PathSearch.h"

namespace {

using autopilot::Control;
using autopilot::CopterModel;
using autopilot::FlightPlanner;
using autopilot::Obstacle;
using autopilot::ShotEffect;
using autopilot::Surroundings;

// The first copter at 1920x1080: 2.5 kg, thrust 170 scaled by 9/16.
CopterModel firstCopter(float y) {
  CopterModel m;
  m.x = 0;
  m.y = y;
  m.vx = 10;
  m.mass = 2.5f;
  m.aspect = 9.0f / 16.0f;
  m.thrust = 170;
  m.climbLimit = 10;
  m.halfWidth = 0.5f;
  m.halfHeight = 0.3f;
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

TEST(FlightPlannerTest, ModelClimbsDivesAndHoldsAsTheCopterDoes) {
  // Half a second of each control from level flight at 10 m/s.
  struct Case {
    Control c;
    float minRise, maxRise;
  } cases[] = {
      {Control::CLIMB, 1.5f, 3.0f},    // up to the climb limit of 10 m/s times 9/16: about 2.2 m
      {Control::DIVE, -3.2f, -2.0f},   // braked at 10 m/s times 9/16: about -2.5 m
      {Control::LET_GO, -0.2f, 0.3f},  // hovers within a few centimetres
  };
  for (const Case& k : cases) {
    CopterModel m = firstCopter(10);
    for (int i = 0; i < 30; ++i) FlightPlanner::step(m, k.c, 1.0f / 60.0f);
    EXPECT_GT(m.y - 10, k.minRise) << autopilot::controlName(k.c);
    EXPECT_LT(m.y - 10, k.maxRise) << autopilot::controlName(k.c);
    EXPECT_NEAR(m.x, 5.0f, 0.01f);  // top speed kept, no more push
  }
  // The climb stops gaining at its limit (times the aspect).
  CopterModel m = firstCopter(10);
  for (int i = 0; i < 240; ++i) FlightPlanner::step(m, Control::CLIMB, 1.0f / 60.0f);
  EXPECT_LT(m.vy, 10 * 9.0f / 16.0f + 0.7f);
}

TEST(FlightPlannerTest, SteersRoundWhatIsAhead) {
  FlightPlanner planner;
  struct Case {
    const char* what;
    Obstacle rock;
    Control expected;
  } cases[] = {
      // A wall from the copter's height down, 4 m ahead: only a climb clears it.
      {"wall below", box(4, -20, 6, 10.8f), Control::CLIMB},
      // A wall from its height up: only a dive clears it.
      {"wall above", box(4, 9.2f, 6, 40), Control::DIVE},
  };
  for (const Case& k : cases) {
    Surroundings around;
    around.floorY = -20;
    around.ceilingY = 40;
    around.obstacles.push_back(k.rock);
    const auto d = planner.decide(firstCopter(10), around, Control::LET_GO);
    EXPECT_EQ(d.control, k.expected) << k.what;
    EXPECT_GT(d.clearance, 0.0f) << k.what;
  }
}

TEST(FlightPlannerTest, OpenSkyLetsGoAndLimitsPushBack) {
  FlightPlanner planner;
  Surroundings around;
  around.floorY = -50;
  around.ceilingY = 50;
  EXPECT_EQ(planner.decide(firstCopter(0), around, Control::LET_GO).control, Control::LET_GO);
  // Diving into the ground: it pulls up.
  CopterModel falling = firstCopter(-48);
  falling.vy = -6;
  EXPECT_EQ(planner.decide(falling, around, Control::DIVE).control, Control::CLIMB);
  // Climbing into the height limit: it stops climbing.
  CopterModel rising = firstCopter(48);
  rising.vy = 5;
  EXPECT_NE(planner.decide(rising, around, Control::CLIMB).control, Control::CLIMB);
}

TEST(FlightPlannerTest, MovingObstaclesAreMetWhereTheyWillBe) {
  FlightPlanner planner;
  Surroundings around;
  around.floorY = -50;
  around.ceilingY = 50;
  // Far above now, falling fast onto the copter's hovering path: a plan
  // that only looks at where it is sees no danger.
  Obstacle fireball = box(5, 14, 6, 15);
  fireball.vy = -8;
  around.obstacles.push_back(fireball);
  const autopilot::Plan hover{Control::LET_GO, Control::LET_GO, FlightPlanner::kSteps};
  EXPECT_LT(planner.clearanceOf(firstCopter(10), around, hover), 0.0f);
  EXPECT_GT(planner.decide(firstCopter(10), around, Control::LET_GO).clearance, 0.0f);
}

TEST(FlightPlannerTest, TheTiltedCopterNeedsMoreRoomAndTiltsAsItsTorquesSay) {
  // A 3 m x 1 m outline round its centre: at a tilt a its corners reach
  // 1.5 |sin a| + 0.5 cos a above and below. The model's box is never
  // smaller than that, and at most a bin's turn larger.
  CopterModel m = firstCopter(10);
  const float outline[] = {-1.5f, -0.5f, 1.5f, -0.5f, 1.5f, 0.5f, -1.5f, 0.5f};
  m.setOutline(outline, 4);
  for (float deg : {0.0f, 7.0f, -20.0f, 20.0f, 33.0f}) {
    const float a = deg * 3.14159265f / 180;
    const float high = 1.5f * std::fabs(std::sin(a)) + 0.5f * std::cos(a);
    const float wide = 1.5f * std::cos(a) + 0.5f * std::fabs(std::sin(a));
    const autopilot::Extents e = m.extentsAt(a);
    for (float got : {e.above, e.below}) {
      EXPECT_GE(got, high - 1e-4f) << deg;
      EXPECT_LE(got, high + 0.1f) << deg;
    }
    EXPECT_GE(e.right, wide - 0.05f) << deg;
    EXPECT_LE(e.right, wide + 0.1f) << deg;
  }

  // Half a second of each control: a dive noses one way, a climb the
  // other, letting go brings a tilted copter back toward level.
  m.inertia = 2.0f;
  struct Case {
    Control c;
    float startDeg, minDeg, maxDeg;
  } cases[] = {
      {Control::DIVE, 0, 5, 25},
      {Control::CLIMB, 0, -25, -5},
      {Control::LET_GO, 20, -1, 15},
  };
  for (const Case& k : cases) {
    CopterModel t = m;
    t.angle = k.startDeg * 3.14159265f / 180;
    for (int i = 0; i < 30; ++i) FlightPlanner::step(t, k.c, 1.0f / 60.0f);
    const float deg = t.angle * 180 / 3.14159265f;
    EXPECT_GT(deg, k.minDeg) << autopilot::controlName(k.c);
    EXPECT_LT(deg, k.maxDeg) << autopilot::controlName(k.c);
  }
}

TEST(FlightPlannerTest, GapsToBoxesCirclesFieldsAndComingFireballs) {
  // The copter's box: 1 m wide, 0.6 m tall round (0, 10).
  const autopilot::Extents e{0.5f, 0.5f, 0.3f, 0.3f};
  auto circle = [](float cx, float cy, float r) {
    Obstacle o = box(cx - r, cy - r, cx + r, cy + r);
    o.cx = cx;
    o.cy = cy;
    o.radius = r;
    return o;
  };
  // A fireball to be fired at 0.5 s from (3, 10), flying left at 2..4 m/s.
  Obstacle coming = box(3 + 4 * 0.5f, 10, 3 + 2 * 0.5f, 10);
  coming.from = 0.5f;
  coming.vx = -4;
  coming.growX = 2;
  // Inside a field (1.3 m deep) the gap is less negative by what it forgives.
  Obstacle field = box(-1, 9, 1, 11);
  field.forgiveness = 0.5f;
  struct Case {
    const char* what;
    Obstacle o;
    float t, expected;
  } cases[] = {
      {"box ahead", box(2, 9, 4, 11), 0, 1.5f},
      {"box above, apart more upward than sideways", box(0.7f, 11, 2, 12), 0, 0.7f},
      // Its box overlaps the copter's corner by 0.1 m; the circle misses it
      // by hypot(0.7, 0.7) - 0.8.
      {"round rock by the corner", circle(1.2f, 11.0f, 0.8f), 0, std::hypot(0.7f, 0.7f) - 0.8f},
      {"round rock overlapping", circle(0.0f, 10.5f, 0.5f), 0, -0.3f},
      {"inside a field", field, 0, -1.3f + 0.5f},
      {"fireball not fired yet", coming, 0.4f, 9},
      // At 1 s it spans x = 1 to 2: 0.5 m beyond the copter's nose.
      {"fireball on its way", coming, 1.0f, 0.5f},
  };
  for (const Case& k : cases)
    EXPECT_NEAR(autopilot::gapTo(k.o, k.t, 0, 10, e, 9), k.expected, 1e-3f) << k.what;
}

TEST(FlightPlannerTest, FindsAWayThatTakesTwoTurns) {
  // A slalom: a wall below the copter's height 5 m ahead, then a wall
  // above it 16 m ahead. One climb and one dive get through; holding any
  // one control does not.
  FlightPlanner planner;
  Surroundings around;
  around.floorY = -20;
  around.ceilingY = 40;
  around.obstacles.push_back(box(5, -20, 6.5f, 10.6f));
  around.obstacles.push_back(box(16, 10.2f, 17.5f, 40));
  const auto d = planner.decide(firstCopter(10), around, Control::LET_GO);
  EXPECT_EQ(d.control, Control::CLIMB);
  EXPECT_GT(d.clearance, 0.0f);
  for (Control c : {Control::LET_GO, Control::CLIMB, Control::DIVE})
    EXPECT_LT(planner.clearanceOf(firstCopter(10), around, {c, c, FlightPlanner::kSteps}), 0.0f)
        << autopilot::controlName(c);
}

TEST(FlightPlannerTest, TakesCoinsOnlyWhereThePathStaysSafe) {
  FlightPlanner planner;
  Surroundings around;
  around.floorY = -50;
  around.ceilingY = 50;
  // A row of coins 2 m above, 6 to 9 m ahead: open sky, so the path chosen
  // climbs through them.
  for (float x : {6.0f, 7.0f, 8.0f, 9.0f}) around.pickups.push_back({x, 12.0f, x + 0.4f, 12.4f, 0, 0, 0.04f});
  const auto d = planner.decide(firstCopter(10), around, Control::LET_GO);
  EXPECT_GT(d.worth, 0.1f);
  // The same coins at the top of a corridor: flying through them leaves
  // less room than a safe path keeps, so the middle of it is flown.
  around.obstacles.push_back(box(6, 12.9f, 10, 40));
  around.obstacles.push_back(box(6, -50, 10, 9.0f));
  const auto tight = planner.decide(firstCopter(10), around, Control::LET_GO);
  EXPECT_GT(tight.clearance, 1.0f);
  EXPECT_EQ(tight.worth, 0.0f);
}

TEST(FlightPlannerTest, FiresOnlyAtARockThatClosesTheWay) {
  FlightPlanner planner;
  auto view = [](ShotEffect firstMet) {
    Surroundings around;
    around.floorY = -50;
    around.ceilingY = 50;
    // A tall rock 6 m ahead across every height the copter can reach.
    Obstacle rock = box(6, -50, 8, 50);
    rock.body = 1;
    rock.shot = ShotEffect::DESTROYED;
    around.obstacles.push_back(rock);
    // Before it, on the shot's line, a fireball or a field (or nothing);
    // it keeps pace with the copter, never in its way.
    if (firstMet != ShotEffect::PASSES) {
      Obstacle o = box(4, 9.8f, 4.5f, 10.2f);
      o.vx = 10;
      o.body = 2;
      o.shot = firstMet;
      around.obstacles.push_back(o);
    }
    return around;
  };
  struct Case {
    const char* what;
    ShotEffect before;
    bool fires;
  } cases[] = {
      {"the rock is the first thing on the line", ShotEffect::PASSES, true},
      {"a field catches the shot first", ShotEffect::CAUGHT, false},
      {"a fireball takes the shot first", ShotEffect::DESTROYED, false},
  };
  for (const Case& k : cases) {
    const Surroundings around = view(k.before);
    const auto d = planner.decide(firstCopter(10), around, Control::LET_GO);
    EXPECT_LT(d.clearance, 0.0f) << k.what;
    EXPECT_EQ(planner.shotHelps(firstCopter(10), around, Control::LET_GO, d), k.fires) << k.what;
  }
  // An open way: the shot is kept.
  Surroundings open;
  open.floorY = -50;
  open.ceilingY = 50;
  const auto d = planner.decide(firstCopter(10), open, Control::LET_GO);
  EXPECT_FALSE(planner.shotHelps(firstCopter(10), open, Control::LET_GO, d));
}

}  // namespace
