// The autopilot's thinking: given what the player sees (the copter's state,
// the shapes of everything that hurts and how each moves, the coins and
// pickups, the ground and the height limit), it searches the control
// sequences of the next two seconds on a point model of the copter with its
// own force rules (its tilt included) and keeps the one whose predicted path
// stays farthest from trouble, taking coins on the way where that costs no
// safety.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace autopilot {

enum class Control { LET_GO, CLIMB, DIVE };

const char* controlName(Control c);

// What the shot does to a thing it meets: flies on, blows it up, or is
// caught (a gravity field pulls it in).
enum class ShotEffect : uint8_t { PASSES, DESTROYED, CAUGHT };

// One thing to keep away from, in metres: its box now and how it moves.
// Each edge of the box may move at its own speed, so one box also holds
// everywhere a fireball not yet fired can be (it grows from its launch).
struct Obstacle {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  float vx = 0, vy = 0;  // metres per second, of the whole box
  // How much faster than (vx, vy) the far edges move: a growing box.
  float growX = 0, growY = 0;
  // Only from this time on (seconds ahead) is it there.
  float from = 0;
  // A round thing is also within this circle (centre now, moving with the
  // box): a corner of the box it misses is room for the copter.
  float cx = 0, cy = 0, radius = 0;
  // A gravity field bends the path but does not crash it: touching one
  // counts as this much clearance instead of none.
  float forgiveness = 0;
  // The body it belongs to (a rock of several pieces shares one), and what
  // the shot does on meeting it.
  int body = -1;
  ShotEffect shot = ShotEffect::PASSES;
};

// A coin or pickup worth flying through: its box now, how it moves, and
// its worth in metres of clearance (the search never trades more).
struct Pickup {
  float minX = 0, minY = 0, maxX = 0, maxY = 0;
  float vx = 0, vy = 0;
  float worth = 0;
};

// The copter's box around its centre at one tilt.
struct Extents {
  float left = 0.5f, right = 0.5f, below = 0.3f, above = 0.3f;
};

// The copter as its body and rules give it, in metres, newtons, radians.
struct CopterModel {
  float x = 0, y = 0, vx = 0, vy = 0;
  float angle = 0, angularVelocity = 0;
  float halfWidth = 0.5f, halfHeight = 0.3f;
  float mass = 1;
  // The body's rotational inertia; 0 leaves the tilt out of the model.
  float inertia = 0;
  float gravityY = -10;  // the world's gravity times the body's scale
  float aspect = 1;      // screen height over width: the thrust's vertical scale
  float thrust = 170;
  float climbLimit = 10;
  float maxForwardSpeed = 10;

  // Bins of tilt from -kTiltRange to +kTiltRange degrees; `tilt[b]` holds
  // the outline at every tilt from bin b to the next (the wider of their
  // two boxes; filled by `setOutline`; without it the box is halfWidth x
  // halfHeight).
  static constexpr int kTiltBins = 33;
  static constexpr float kTiltRange = 40.0f;
  std::array<Extents, kTiltBins> tilt{};
  bool tiltKnown = false;
  // From the outline's points relative to the body's centre at angle 0.
  void setOutline(const float* xy, int points);
  // The box at the tilt `angleRad`: a table look-up, no trigonometry (the
  // search asks it at every step of every path).
  Extents extentsAt(float angleRad) const {
    if (!tiltKnown) return {halfWidth, halfWidth, halfHeight, halfHeight};
    return tilt[std::size_t(tiltBin(angleRad))];
  }
  // The bin at or below `angleRad`, within the table.
  static int tiltBin(float angleRad) {
    constexpr float kDegrees = 180.0f / 3.14159265f;
    const float at = (angleRad * kDegrees + kTiltRange) * (kTiltBins - 1) / (2 * kTiltRange);
    // Truncation is the floor above 0; below, and for NaN, the first bin.
    if (!(at > 0)) return 0;
    return at < kTiltBins - 1 ? static_cast<int>(at) : kTiltBins - 1;
  }
};

struct Surroundings {
  std::vector<Obstacle> obstacles;
  std::vector<Pickup> pickups;
  float floorY = -1e9f;   // the lowest the copter's bottom may go
  float ceilingY = 1e9f;  // the highest its centre may go
};

// One candidate of the short list: hold `first` for `switchStep` steps, then `then`.
struct Plan {
  Control first = Control::LET_GO;
  Control then = Control::LET_GO;
  int switchStep = 0;
};

struct Decision {
  Control control = Control::LET_GO;
  float clearance = 0;  // the chosen path's smallest predicted gap, metres
  float worth = 0;      // what it picks up on the way
};

class FlightPlanner {
 public:
  static constexpr float kStep = 1.0f / 30.0f;  // prediction step, two frames
  static constexpr int kSteps = 60;             // two seconds ahead
  // Beyond this gap every path is as good: the tie goes to holding course.
  static constexpr float kEnough = 2.5f;
  // Coins count only on a path at least this clear, and never for more
  // than this much clearance all together.
  static constexpr float kSafeForPickups = 1.2f;
  static constexpr float kMostWorth = 0.3f;

  FlightPlanner();
  // The control to hold now; `current` is the one held so far.
  Decision decide(const CopterModel& copter, const Surroundings& around, Control current) const;
  // The smallest gap along one plan's predicted path.
  float clearanceOf(const CopterModel& copter, const Surroundings& around, const Plan& plan) const;
  // The same for each of `count` plans into `out`: where everything is at
  // each step is worked out once for all of them.
  void clearancesOf(const CopterModel& copter, const Surroundings& around, const Plan* plans, size_t count,
                    float* out) const;
  // One prediction step of the copter's motion and tilt under `c`.
  static void step(CopterModel& m, Control c, float dt);

  // Whether firing the shot now opens a much safer path than `now`: the
  // first shootable thing on the shot's line is taken out of the view
  // and the search run again.
  bool shotHelps(const CopterModel& copter, const Surroundings& around, Control current,
                 const Decision& now) const;

  // A short list of one-switch plans (hold, then change once), for callers
  // that score paths their own way.
  const std::vector<Plan>& plans() const { return plans_; }

 private:
  std::vector<Plan> plans_;
};

}  // namespace autopilot
