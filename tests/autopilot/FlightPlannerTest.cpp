// The planner on hand-made surroundings: it steers round what is ahead,
// keeps off the ground and the height limit, and its point model flies
// as the copter's rules say.
#include <gtest/gtest.h>

#include "autopilot/FlightPlanner.h"

namespace {

using autopilot::Control;
using autopilot::CopterModel;
using autopilot::FlightPlanner;
using autopilot::Obstacle;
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

}  // namespace
