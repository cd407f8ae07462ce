// The autopilot's thinking: given what the player sees (the copter's state,
// the boxes of everything that hurts and how each moves, the ground and the
// height limit), try a handful of short control sequences on a point model
// of the copter with its own force rules and keep the one whose predicted
// path stays farthest from trouble.
#pragma once

#include <array>
#include <vector>

namespace autopilot {

enum class Control { LET_GO, CLIMB, DIVE };

const char* controlName(Control c);

// One thing to keep away from, in metres: its box now and how it moves.
struct Obstacle {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  float vx = 0, vy = 0;  // metres per second
  // A gravity field bends the path but does not crash it: touching one
  // counts as this much clearance instead of none.
  float forgiveness = 0;
};

// The copter as its body and rules give it, in metres and newtons.
struct CopterModel {
  float x = 0, y = 0, vx = 0, vy = 0;
  float halfWidth = 0.5f, halfHeight = 0.3f;
  float mass = 1;
  float gravityY = -10;  // the world's gravity times the body's scale
  float aspect = 1;      // screen height over width: the thrust's vertical scale
  float thrust = 170;
  float climbLimit = 10;
  float maxForwardSpeed = 10;
};

struct Surroundings {
  std::vector<Obstacle> obstacles;
  float floorY = -1e9f;   // the lowest the copter's bottom may go
  float ceilingY = 1e9f;  // the highest its centre may go
};

// One candidate: hold `first` for `switchStep` steps, then `then`.
struct Plan {
  Control first = Control::LET_GO;
  Control then = Control::LET_GO;
  int switchStep = 0;
};

struct Decision {
  Control control = Control::LET_GO;
  float clearance = 0;  // the plan's smallest predicted gap, metres
};

class FlightPlanner {
 public:
  static constexpr float kStep = 1.0f / 30.0f;  // prediction step, two frames
  static constexpr int kSteps = 36;             // 1.2 s ahead
  // Beyond this gap every path is as good: the tie goes to holding course.
  static constexpr float kEnough = 2.5f;

  FlightPlanner();
  // The control to hold now; `current` is the one held so far.
  Decision decide(const CopterModel& copter, const Surroundings& around, Control current) const;
  // The smallest gap along one plan's predicted path (exposed for tests).
  float clearanceOf(const CopterModel& copter, const Surroundings& around, const Plan& plan) const;
  // One prediction step of the copter's vertical and forward motion under `c`.
  static void step(CopterModel& m, Control c, float dt);

  const std::vector<Plan>& plans() const { return plans_; }

 private:
  std::vector<Plan> plans_;
};

}  // namespace autopilot
