// The planner's search (inside the autopilot only): the copter's forward
// motion does not depend on the control, so where it will be along the
// screen at each step is known before any plan is tried. Each step gets the
// short list of things near that spot; then a tree of control sequences
// (a few switches over the horizon) is walked depth first, its running
// smallest gap cutting off every branch that can no longer beat the best
// path found.
//
// The field barely changes from one frame to the next, so the last
// decision's path is flown first: its score is a floor that cuts, from the
// start, every branch that cannot reach it. A branch that can still tie
// with it is followed, so the path chosen is the one the walk alone would
// choose (the first best in the walk's order): the floor saves time, never
// changes a decision.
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
  // The search's buffers and the last path chosen, kept from one decision
  // to the next.
  static PathSearch& scratch();
  PathSearch();

  // Where the control may change, in steps from now: finer soon, coarser later.
  static constexpr int kFineSteps = FlightPlanner::kSteps / 2;
  static constexpr int kColumns = kFineSteps + FlightPlanner::kSteps / 4;
  static constexpr std::array<int, 5> kSegmentEnds = {3, 9, 18, kFineSteps, kColumns};
  // A path of the tree: the control held over each stretch.
  using Path = std::array<Control, kSegmentEnds.size()>;

  // Lays out the steps for this copter and view; the pieces of body
  // `without` (if any) are left out, as if the shot had taken them.
  void prepare(const CopterModel& copter, const Surroundings& around, int without = -1);
  // The best path, tried from the last one chosen over the whole view.
  Decision run(Control current);
  // The same, tried from `hint` first; without one, the walk alone, every
  // branch followed until it cannot beat the best found (any hint, or none,
  // gives the same decision).
  Decision run(Control current, const Path* hint);
  // The path of the last run's decision.
  const Path& chosen() const { return chosen_; }
  // The lowest and highest the copter's centre can be at `step` (1 to
  // kColumns) whatever it holds, from the copter `prepare` was given.
  std::array<float, 2> reach(int step) const {
    return {rootBands_[size_t(step)].lo, rootBands_[size_t(step)].hi};
  }
  // How many steps the last run flew, the hint's included.
  int stepsFlown() const { return stepsFlown_; }

  // The search's steps: the planner's own for the first second, twice as
  // long for the second (a later gap needs less care, and paths are many).
  static float stepLength(int i) { return i <= kFineSteps ? FlightPlanner::kStep : 2 * FlightPlanner::kStep; }

 private:
  // A plain box at one step: the gap to it is the boxes' distance.
  struct BoxEntry {
    float x0, x1, y0, y1;
  };
  // A box that is also a circle, or forgives a touch.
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
    int boxBegin, boxEnd;        // plain boxes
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
  // The smallest of `cap` and the gaps between the copter's box and `n`
  // plain boxes.
  static float nearestBox(const BoxEntry* o, int n, float cx0, float cx1, float cy0, float cy1, float cap);
  // `from` flown on under `c` from step `fromStep` to `end`; `most` caps
  // what its pickups can still be worth.
  Branch fly(const Branch& from, Control c, int fromStep, int end, float preference, float most);
  void walk(int level, int fromStep, const Branch& from, Control first, bool constant);
  // The score the walk gives `path` (its leaf, or where it crashes).
  float scoreOf(const Path& path);
  Branch start() const;
  // The most a path can still score, with this much room so far (the
  // order in which branches are followed).
  float bound(float run, float worth, int step, float preference) const;
  // The same, its pickups' worth capped at `most` (what cuts branches).
  float cappedBound(float run, float worth, int step, float preference, float most) const;
  // Where the copter's centre can be at every step after `fromStep` up to
  // `toStep`, from `m`, whatever it holds: `bands_`.
  void reachFrom(int fromStep, const Motion& m, int toStep);
  void prepareReach();
  // What `b` can still hold in pickups at most, those in reach from where
  // it is at `fromStep` and its own.
  float reachableWorth(int fromStep, const Branch& b);
  float preference(Control first, bool constant) const;
  // A branch that can score at most `most` cannot be the decision.
  bool beaten(float most) const { return most <= bestScore_ || most < floor_; }

  CopterModel copter_;
  int without_ = -1;
  float floorY_ = 0, ceilingY_ = 0;
  std::vector<BoxEntry> boxes_;
  std::vector<Entry> entries_;
  std::vector<PickupEntry> pickups_;
  std::vector<const Obstacle*> near_;  // what comes beside some step
  std::vector<int> nearPickups_;
  int lastPickupStep_ = 0;  // no pickup in reach after it
  std::array<float, kColumns + 1> pickupWorth_{};
  std::array<float, 64> worthOf_{};  // by pickup
  // The heights the copter's centre can reach at each step.
  struct Band {
    float lo, hi;
  };
  std::array<Band, kColumns + 1> bands_{}, rootBands_{};
  bool cutOutOfReach_ = true;            // pickups out of a branch's reach cap its bound
  float aboveMost_ = 0, belowMost_ = 0;  // its box's reach at any tilt
  // The climb rates where a push changes, and for each step length how a
  // climb rate in each region between them can change in one step.
  std::array<float, 3> changes_{};
  struct ReachStep {
    std::array<float, 4> up, down, upFrom, downFrom;
  };
  std::array<ReachStep, 2> reachSteps_{};
  std::array<Column, kColumns + 1> columns_{};
  bool tilts_ = false;  // the copter's box changes along a path
  Extents level_;       // its box when it does not
  Control current_ = Control::LET_GO;
  float bestScore_ = -1e9f;
  // No path scores below this: a path known to reach it has been flown.
  float floor_ = -1e9f;
  Decision best_;
  Path path_{};       // the path being walked
  Path chosen_{};     // the decision's path
  Path lastWhole_{};  // the last path chosen over the whole view
  int stepsFlown_ = 0;
};

}  // namespace autopilot
