// The planner's search (inside the autopilot only): the copter's forward
// motion does not depend on the control, so where it will be along the
// screen at each step is known before any plan is tried. Each step gets the
// short list of things near that spot; then a tree of control sequences
// (a few switches over the horizon) is walked depth first, its running
// smallest gap cutting off every branch that can no longer beat the best
// path found.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "autopilot/FlightPlanner.h"

namespace autopilot {

// What a plan changes: the height, climb rate and tilt.
struct Motion {
  float y = 0, vy = 0, angle = 0, angularVelocity = 0;
};

// One step of the vertical motion and the tilt under `c` (the copter's
// forward speed is stepped apart, being the same for every control).
void advance(const CopterModel& m, Motion& s, Control c, float dt);
// One step of the forward speed `vx`: the push that brings it up to the
// copter's cruising speed.
void advanceForward(const CopterModel& m, float& vx, float dt);

// The gap between the copter's box (centre x, y; extents e) and `o` at time
// t, or `cap` when it cannot be smaller than that.
float gapTo(const Obstacle& o, float t, float x, float y, const Extents& e, float cap);

class PathSearch {
 public:
  // The search's buffers, kept from one decision to the next.
  static PathSearch& scratch();

  // Lays out the steps for this copter and view; the pieces of body
  // `without` (if any) are left out, as if the shot had taken them.
  void prepare(const CopterModel& copter, const Surroundings& around, int without = -1);
  Decision run(Control current);

  // The search's steps: the planner's own for the first second, twice as
  // long for the second (a later gap needs less care, and paths are many).
  static constexpr int kFineSteps = FlightPlanner::kSteps / 2;
  static constexpr int kColumns = kFineSteps + FlightPlanner::kSteps / 4;
  static float stepLength(int i) { return i <= kFineSteps ? FlightPlanner::kStep : 2 * FlightPlanner::kStep; }
  // Where the control may change, in steps from now: finer soon, coarser later.
  static constexpr std::array<int, 5> kSegmentEnds = {3, 9, 18, kFineSteps, kColumns};

 private:
  struct Entry {
    float x0, x1, y0, y1;  // the box at this step
    float cx, cy, radius;  // the circle at this step (radius 0: none)
    float forgiveness;
  };
  struct PickupEntry {
    float x0, x1, y0, y1, worth;
    int index;
  };
  struct Column {
    float x, t, dt;
    int begin, end;              // entries
    int pickupBegin, pickupEnd;  // pickup entries
  };

  // A path so far: where it is, its smallest gap, what it took, how it began.
  struct Branch {
    Motion motion;
    float running = 0, worth = 0;
    uint64_t taken = 0;
    Control control = Control::LET_GO;  // held over its last stretch
    Control first = Control::LET_GO;
    bool steady = true, dead = false, cut = false;
  };
  // `from` flown on under `c` from step `fromStep` to `end`.
  Branch fly(const Branch& from, Control c, int fromStep, int end, float preference) const;
  void walk(int level, int fromStep, const Branch& from, Control first, bool constant);
  // The most a path can still score, with this much room so far.
  float bound(float run, float worth, int step, float preference) const;
  float preference(Control first, bool constant) const;

  CopterModel copter_;
  float floorY_ = 0, ceilingY_ = 0;
  std::vector<Entry> entries_;
  std::vector<PickupEntry> pickups_;
  std::vector<float> pickupWorth_;
  std::array<Column, kColumns + 1> columns_{};
  Control current_ = Control::LET_GO;
  float bestScore_ = -1e9f;
  Decision best_;
};

}  // namespace autopilot
