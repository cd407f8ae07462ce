#include "autopilot/PathSearch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace autopilot {

namespace {

constexpr float kDegrees = 180.0f / 3.14159265f;
// A gap met later is worth this much more per second: there is time to mend it.
constexpr float kSlackPerSecond = 0.15f;
constexpr float kCrashed = -1.0f;  // a path this deep in something is lost
// Ties: the control held now, then letting go, then a path that never switches.
constexpr float kKeepCurrent = 0.05f;
constexpr float kPreferLetGo = 0.02f;
constexpr float kPreferSteady = 0.01f;
// The copter's box takes a coin this far before its edge touches it.
constexpr float kReach = 0.05f;
// How far below the hint's score the floor of the walk sits (see `run`).
constexpr float kFloorMargin = 1e-3f;
// The bands of reach are widened by this much a step (climb rate in metres
// per second, height in metres): more than float rounding moves a path.
constexpr float kBandSpeedMargin = 1e-4f;
constexpr float kBandMargin = 1e-4f;
// Something is left out of a step only when it is this much farther than
// it must be: rounding never brings it back in.
constexpr float kLeftOutMargin = 1e-3f;
// A coin beyond the bands is left out of a branch's reach by this much at
// least; the worth in reach is summed in any order, this covers its rounding.
constexpr float kWorthMargin = 1e-4f;

// The copter's rules for climb, dive and letting go (thrust and torque).
constexpr float kHoverPush = 85.0f;
constexpr float kTurnTorque = 8.5f;
constexpr float kLevelTorque = 17.0f;
constexpr float kAngularDamping = 1.0f;

// The control kept first, then letting go, then the other.
std::array<Control, 3> tryOrder(Control previous) {
  switch (previous) {
    case Control::CLIMB:
      return {Control::CLIMB, Control::LET_GO, Control::DIVE};
    case Control::DIVE:
      return {Control::DIVE, Control::LET_GO, Control::CLIMB};
    default:
      return {Control::LET_GO, Control::CLIMB, Control::DIVE};
  }
}

// One step of the vertical motion and the tilt (`advance`, inlined in the search).
inline void advanceMotion(const CopterModel& m, Motion& s, Control c, float dt) {
  const float a = m.aspect;
  float fy = 0;
  switch (c) {
    case Control::CLIMB:
      if (s.vy < a * m.climbLimit) fy = a * m.thrust;
      break;
    case Control::DIVE:
      // Past the dive's terminal speed the full thrust brakes it.
      fy = s.vy < -10 * a ? a * m.thrust : -a * m.thrust;
      break;
    case Control::LET_GO:
      if (s.vy < 0.001f) fy = kHoverPush * a;
      break;
  }
  // Box2D's order: velocity from the forces first, then the position.
  s.vy += dt * (m.gravityY + fy / m.mass);
  s.y += dt * s.vy;
  if (m.inertia <= 0) return;
  const float deg = s.angle * kDegrees;
  float torque = 0;
  switch (c) {
    case Control::CLIMB:
      if (deg > -20) torque -= kTurnTorque;
      if (deg < -15) torque += kTurnTorque;
      break;
    case Control::DIVE:
      if (deg < 20) torque += kTurnTorque;
      if (deg > 15) torque -= kTurnTorque;
      break;
    case Control::LET_GO:
      if (deg < -1 || deg > 1) {
        if (deg < -10) torque += kLevelTorque;
        if (deg > 10) torque -= kLevelTorque;
      } else {
        s.angularVelocity = 0;
      }
      break;
  }
  s.angularVelocity += dt * torque / m.inertia;
  s.angularVelocity /= 1 + dt * kAngularDamping;
  s.angle += dt * s.angularVelocity;
}

// The copter's push up (newtons) under each control at climb rate vy, as
// `advanceMotion` gives it.
struct Pushes {
  float climb, dive, letGo;
};
Pushes pushesAt(const CopterModel& m, float vy) {
  const float a = m.aspect;
  return {vy < a * m.climbLimit ? a * m.thrust : 0, vy < -10 * a ? a * m.thrust : -a * m.thrust,
          vy < 0.001f ? kHoverPush * a : 0};
}

}  // namespace

void advance(const CopterModel& m, Motion& s, Control c, float dt) {
  advanceMotion(m, s, c, dt);
}

void advanceForward(const CopterModel& m, float& vx, float dt) {
  float fx = 0;
  // The second term is the force that reaches the top speed exactly in this step, so it can't
  // overshoot. With mass 1 and dt 1/30, being 1 m/s short asks for 30, under the cap of 50. Above
  // top speed nothing brakes.
  if (vx < m.maxForwardSpeed) fx = std::min(50.0f, (m.maxForwardSpeed - vx) * m.mass / dt);
  vx += dt * fx / m.mass;
}

// Signed gap between the copter's box and the obstacle at time t: negative means overlap. `cap` is
// the smallest gap so far, returned when this obstacle can't lower it.
float gapTo(const Obstacle& o, float t, float x, float y, const Extents& e, float cap) {
  if (t < o.from) return cap;
  // The far edge has its own speed. With vx -7.5 and growX 3.75, the left edge moves at -7.5 and
  // the right at -3.75, so the box widens by 3.75 m each second.
  const float x0 = o.minX + o.vx * t, x1 = o.maxX + (o.vx + o.growX) * t;
  const float cx0 = x - e.left, cx1 = x + e.right;
  const float sepX = std::max(x0 - cx1, cx0 - x1);
  // Farther away sideways than the gap found so far: it cannot narrow it.
  if (sepX >= cap) return cap;
  const float y0 = o.minY + o.vy * t, y1 = o.maxY + (o.vy + o.growY) * t;
  const float cy0 = y - e.below, cy1 = y + e.above;
  float sep = std::max(sepX, std::max(y0 - cy1, cy0 - y1));
  if (o.radius > 0 && sep < cap) {
    const float ccx = o.cx + o.vx * t, ccy = o.cy + o.vy * t;
    const float dx = std::max({cx0 - ccx, ccx - cx1, 0.0f});
    const float dy = std::max({cy0 - ccy, ccy - cy1, 0.0f});
    // The circle can only widen the gap. For a circle of radius 1 at (0, 0) and a copter corner at
    // (0.9, 0.9), the boxes overlap by 0.1, but the distance is 1.27, leaving 0.27 of room.
    sep = std::max(sep, std::sqrt(dx * dx + dy * dy) - o.radius);
  }
  if (sep < 0) sep += o.forgiveness;
  // Forgiveness may have lifted the gap above `cap`, so it is capped again.
  return std::min(sep, cap);
}

// One instance serves both `decide` and `shotHelps`; each `prepare` overwrites the last view, so
// finish with one search before preparing the next.
PathSearch& PathSearch::scratch() {
  static PathSearch search;
  return search;
}

// Room for a crowded view, so that a decision allocates nothing.
PathSearch::PathSearch() {
  boxes_.reserve(1024);
  entries_.reserve(2048);
  pickups_.reserve(2048);
  near_.reserve(256);
  nearPickups_.reserve(64);
}

void PathSearch::prepare(const CopterModel& copter, const Surroundings& around, int without) {
  copter_ = copter;
  without_ = without;
  floorY_ = around.floorY;
  ceilingY_ = around.ceilingY;
  tilts_ = copter.tiltKnown && copter.inertia > 0;
  level_ = copter.extentsAt(copter.angle);
  boxes_.clear();
  entries_.clear();
  pickups_.clear();
  lastPickupStep_ = 0;
  // The widest and tallest the copter gets at any tilt: nothing farther
  // sideways matters, nor what lies beyond its reach up or down.
  Extents wide = level_;
  if (tilts_)
    for (const Extents& e : copter.tilt) {
      wide.left = std::max(wide.left, e.left);
      wide.right = std::max(wide.right, e.right);
      wide.below = std::max(wide.below, e.below);
      wide.above = std::max(wide.above, e.above);
    }
  aboveMost_ = wide.above;
  belowMost_ = wide.below;
  float x = copter.x, vx = copter.vx, t = 0;
  columns_[0] = {x, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int i = 1; i <= kColumns; ++i) {
    Column& col = columns_[size_t(i)];
    col.dt = stepLength(i);
    advanceForward(copter, vx, col.dt);
    x += col.dt * vx;
    t += col.dt;
    col.x = x;
    col.t = t;
  }
  prepareReach();
  reachFrom(0, {copter.y, copter.vy, copter.angle, copter.angularVelocity}, kColumns);
  rootBands_ = bands_;
  // What moves in a straight line is nearest the copter's steps at their
  // ends: what is beyond every step at both ends is never beside one.
  const float first = columns_[1].t, last = columns_[size_t(kColumns)].t;
  float nearX = columns_[1].x, farX = nearX;
  for (int i = 2; i <= kColumns; ++i) {
    nearX = std::min(nearX, columns_[size_t(i)].x);
    farX = std::max(farX, columns_[size_t(i)].x);
  }
  auto never = [&](float minX, float maxX, float vx, float growX, float beside) {
    const float lowest = std::min(minX + vx * first, minX + vx * last);
    const float highest = std::max(maxX + (vx + growX) * first, maxX + (vx + growX) * last);
    return lowest - (farX + wide.right) > beside + kLeftOutMargin ||
           (nearX - wide.left) - highest > beside + kLeftOutMargin;
  };
  near_.clear();
  for (const Obstacle& o : around.obstacles)
    if (!((without >= 0 && o.body == without) || o.from > last ||
          never(o.minX, o.maxX, o.vx, o.growX, FlightPlanner::kEnough)))
      near_.push_back(&o);
  // The pickups beside each step (their worth after it bounds the order in
  // which branches are followed), and those of them in reach.
  std::array<uint64_t, kColumns + 1> beside{};
  nearPickups_.clear();
  for (size_t k = 0; k < around.pickups.size() && k < worthOf_.size(); ++k) {
    const Pickup& p = around.pickups[k];
    worthOf_[k] = p.worth;
    if (!never(p.minX, p.maxX, p.vx, 0, kReach)) nearPickups_.push_back(int(k));
  }
  for (int i = 1; i <= kColumns; ++i) {
    Column& col = columns_[size_t(i)];
    const float x = col.x, t = col.t;
    const float lowest = bands_[size_t(i)].lo - wide.below, highest = bands_[size_t(i)].hi + wide.above;
    col.boxBegin = static_cast<int>(boxes_.size());
    col.begin = static_cast<int>(entries_.size());
    for (const Obstacle* near : near_) {
      const Obstacle& o = *near;
      if (t < o.from) continue;
      const float x0 = o.minX + o.vx * t, x1 = o.maxX + (o.vx + o.growX) * t;
      if (std::max(x0 - (x + wide.right), (x - wide.left) - x1) >= FlightPlanner::kEnough) continue;
      const float y0 = o.minY + o.vy * t, y1 = o.maxY + (o.vy + o.growY) * t;
      if (std::max(y0 - highest, lowest - y1) >= FlightPlanner::kEnough + kLeftOutMargin) continue;
      if (!(o.radius > 0) && o.forgiveness == 0) {
        boxes_.push_back({x0, x1, y0, y1});
        continue;
      }
      Entry e;
      e.x0 = x0;
      e.x1 = x1;
      e.y0 = y0;
      e.y1 = y1;
      e.radius = o.radius;
      e.cx = o.cx + o.vx * t;
      e.cy = o.cy + o.vy * t;
      e.forgiveness = o.forgiveness;
      entries_.push_back(e);
    }
    col.boxEnd = static_cast<int>(boxes_.size());
    col.end = static_cast<int>(entries_.size());
    col.pickupBegin = static_cast<int>(pickups_.size());
    for (int k : nearPickups_) {
      const Pickup& p = around.pickups[size_t(k)];
      const float x0 = p.minX + p.vx * t, x1 = p.maxX + p.vx * t;
      if (std::max(x0 - (x + wide.right), (x - wide.left) - x1) > kReach) continue;
      beside[size_t(i)] |= uint64_t(1) << k;
      const float y0 = p.minY + p.vy * t, y1 = p.maxY + p.vy * t;
      if (std::max(y0 - highest, lowest - y1) >= kReach + kLeftOutMargin) continue;
      pickups_.push_back({x0, x1, y0, y1, p.worth, k});
    }
    col.pickupEnd = static_cast<int>(pickups_.size());
    if (col.pickupEnd > col.pickupBegin) lastPickupStep_ = i;
  }
  // What can still be picked up after each step: the bound on a path's worth.
  pickupWorth_.fill(0.0f);
  uint64_t seen = 0;
  float total = 0;
  for (int i = kColumns; i >= 0; --i) {
    pickupWorth_[size_t(i)] = total;
    if (i == 0) break;
    for (uint64_t left = beside[size_t(i)]; left; left &= left - 1) {
      const uint64_t bit = left & (~left + 1);
      if (!(seen & bit)) {
        seen |= bit;
        total += worthOf_[size_t(std::countr_zero(left))];
      }
    }
  }
}

void PathSearch::prepareReach() {
  // The climb rates where a push changes, in order: between two of them
  // (a region) every control pushes the same.
  const CopterModel& m = copter_;
  changes_ = {m.aspect * m.climbLimit, -10 * m.aspect, 0.001f};
  std::sort(changes_.begin(), changes_.end());
  float strongest = 0, weakest = 0;
  std::array<float, 4> most{}, least{};
  for (size_t r = 0; r < most.size(); ++r) {
    const Pushes p = pushesAt(m, r == 0 ? changes_[0] - 1 : changes_[r - 1]);
    most[r] = std::max({p.climb, p.dive, p.letGo});
    least[r] = std::min({p.climb, p.dive, p.letGo});
    strongest = std::max(strongest, most[r]);
    weakest = std::min(weakest, least[r]);
  }
  for (size_t k = 0; k < reachSteps_.size(); ++k) {
    ReachStep& rs = reachSteps_[k];
    const float dt = k == 0 ? FlightPlanner::kStep : 2 * FlightPlanner::kStep;
    for (size_t r = 0; r < most.size(); ++r) {
      rs.up[r] = dt * (m.gravityY + most[r] / m.mass);
      rs.down[r] = dt * (m.gravityY + least[r] / m.mass);
    }
    // Just below a change the strongest push may still hold: a rate from
    // there ends at most this high; just above it, the weakest at least
    // this low.
    rs.upFrom[0] = -std::numeric_limits<float>::infinity();
    for (size_t r = 1; r < rs.upFrom.size(); ++r)
      rs.upFrom[r] = std::max(rs.upFrom[r - 1], changes_[r - 1] + dt * (m.gravityY + strongest / m.mass));
    rs.downFrom[3] = std::numeric_limits<float>::infinity();
    for (size_t r = 3; r-- > 0;)
      rs.downFrom[r] = std::min(rs.downFrom[r + 1], changes_[r] + dt * (m.gravityY + weakest / m.mass));
  }
}

void PathSearch::reachFrom(int fromStep, const Motion& m, int toStep) {
  float vLo = m.vy, vHi = m.vy, lo = m.y, hi = m.y;
  bands_[size_t(fromStep)] = {lo, hi};
  auto region = [this](float vy) {
    return size_t(vy >= changes_[0]) + size_t(vy >= changes_[1]) + size_t(vy >= changes_[2]);
  };
  for (int i = fromStep + 1; i <= toStep; ++i) {
    const float dt = columns_[size_t(i)].dt;
    const ReachStep& rs = reachSteps_[i <= kFineSteps ? 0 : 1];
    // The fastest climb from any rate up to vHi, the slowest from any down to vLo.
    const size_t up = region(vHi), down = region(vLo);
    vHi = std::max(vHi + rs.up[up], rs.upFrom[up]) + kBandSpeedMargin;
    vLo = std::min(vLo + rs.down[down], rs.downFrom[down]) - kBandSpeedMargin;
    // Box2D's order: the new climb rate moves the height.
    hi += dt * vHi + kBandMargin;
    lo += dt * vLo - kBandMargin;
    bands_[size_t(i)] = {lo, hi};
  }
}

float PathSearch::reachableWorth(int fromStep, const Branch& b) {
  float worth = b.worth + kWorthMargin;
  if (fromStep >= lastPickupStep_) return worth;
  reachFrom(fromStep, b.motion, lastPickupStep_);
  uint64_t inReach = 0;
  for (int i = fromStep + 1; i <= lastPickupStep_; ++i) {
    const Column& col = columns_[size_t(i)];
    const float lowest = bands_[size_t(i)].lo - belowMost_ - kReach - kLeftOutMargin;
    const float highest = bands_[size_t(i)].hi + aboveMost_ + kReach + kLeftOutMargin;
    for (int k = col.pickupBegin; k < col.pickupEnd; ++k) {
      const PickupEntry& p = pickups_[size_t(k)];
      if (p.y0 < highest && p.y1 > lowest) inReach |= uint64_t(1) << p.index;
    }
  }
  for (uint64_t left = inReach & ~b.taken; left; left &= left - 1)
    worth += worthOf_[size_t(std::countr_zero(left))];
  return worth;
}

float PathSearch::preference(Control first, bool constant) const {
  return (first == current_ ? kKeepCurrent : 0) + (first == Control::LET_GO ? kPreferLetGo : 0) +
         (constant ? kPreferSteady : 0);
}

PathSearch::Branch PathSearch::start() const {
  Branch b;
  b.motion = {copter_.y, copter_.vy, copter_.angle, copter_.angularVelocity};
  b.running = FlightPlanner::kEnough * 4;
  b.control = current_;
  return b;
}

Decision PathSearch::run(Control current) {
  return run(current, &lastWhole_);
}

Decision PathSearch::run(Control current, const Path* hint) {
  current_ = current;
  stepsFlown_ = 0;
  // The floor sits a little below the hint's score: a branch's bound sums
  // coin worths in another order than its path does.
  floor_ = hint ? scoreOf(*hint) - kFloorMargin : -1e9f;
  cutOutOfReach_ = hint != nullptr;
  bestScore_ = -1e9f;
  best_ = {current, -1e9f, 0};
  chosen_ = {current, current, current, current, current};
  walk(0, 0, start(), current, true);
  if (without_ < 0) lastWhole_ = chosen_;
  return best_;
}

float PathSearch::scoreOf(const Path& path) {
  bestScore_ = floor_ = -std::numeric_limits<float>::infinity();
  Branch b = start();
  bool steady = true;
  int from = 0;
  for (size_t level = 0; level < path.size(); ++level) {
    steady = steady && (level == 0 || path[level] == path[level - 1]);
    const float pref = preference(path[0], steady);
    b = fly(b, path[level], from, kSegmentEnds[level], pref, FlightPlanner::kMostWorth);
    if (b.dead || level + 1 == path.size()) return bound(b.running, b.worth, kColumns, pref);
    from = kSegmentEnds[level];
  }
  return bestScore_;
}

// The highest score a path could still reach. `run` only falls along a path, so once it is under
// kSafeForPickups no pickup can count again. At kColumns nothing is left to collect and the bound
// is the exact score.
float PathSearch::bound(float run, float worth, int step, float preference) const {
  const float more = run >= FlightPlanner::kSafeForPickups
                         ? std::min(FlightPlanner::kMostWorth, worth + pickupWorth_[size_t(step)])
                         : 0.0f;
  return std::min(run, FlightPlanner::kEnough) + more + preference;
}

float PathSearch::cappedBound(float run, float worth, int step, float preference, float most) const {
  const float more =
      run >= FlightPlanner::kSafeForPickups
          ? std::min(FlightPlanner::kMostWorth, std::min(worth + pickupWorth_[size_t(step)], most))
          : 0.0f;
  return std::min(run, FlightPlanner::kEnough) + more + preference;
}

// Four running minima, no branch per box: a minimum is the same in any order.
float PathSearch::nearestBox(const BoxEntry* o, int n, float cx0, float cx1, float cy0, float cy1,
                             float cap) {
  auto gap = [&](const BoxEntry& b) {
    return std::max(std::max(b.x0 - cx1, cx0 - b.x1), std::max(b.y0 - cy1, cy0 - b.y1));
  };
  float g0 = cap, g1 = cap, g2 = cap, g3 = cap;
  int k = 0;
  for (; k + 4 <= n; k += 4) {
    g0 = std::min(g0, gap(o[k]));
    g1 = std::min(g1, gap(o[k + 1]));
    g2 = std::min(g2, gap(o[k + 2]));
    g3 = std::min(g3, gap(o[k + 3]));
  }
  for (; k < n; ++k) g0 = std::min(g0, gap(o[k]));
  return std::min(std::min(g0, g1), std::min(g2, g3));
}

PathSearch::Branch PathSearch::fly(const Branch& from, Control c, int fromStep, int end, float preference,
                                   float most) {
  Branch b = from;
  b.control = c;
  for (int i = fromStep + 1; i <= end; ++i) {
    const Column& col = columns_[size_t(i)];
    advanceMotion(copter_, b.motion, c, col.dt);
    ++stepsFlown_;
    const Extents e = tilts_ ? copter_.extentsAt(b.motion.angle) : level_;
    const float cx0 = col.x - e.left, cx1 = col.x + e.right;
    const float cy0 = b.motion.y - e.below, cy1 = b.motion.y + e.above;
    float gap = std::min({FlightPlanner::kEnough, cy0 - floorY_, ceilingY_ - b.motion.y});
    if (col.boxEnd > col.boxBegin)
      gap = nearestBox(boxes_.data() + col.boxBegin, col.boxEnd - col.boxBegin, cx0, cx1, cy0, cy1, gap);
    for (int k = col.begin; k < col.end; ++k) {
      const Entry& o = entries_[size_t(k)];
      const float sepX = std::max(o.x0 - cx1, cx0 - o.x1);
      if (sepX >= gap) continue;
      float sep = std::max(sepX, std::max(o.y0 - cy1, cy0 - o.y1));
      if (sep >= gap) continue;
      if (o.radius > 0) {
        const float dx = std::max({cx0 - o.cx, o.cx - cx1, 0.0f});
        const float dy = std::max({cy0 - o.cy, o.cy - cy1, 0.0f});
        sep = std::max(sep, std::sqrt(dx * dx + dy * dy) - o.radius);
      }
      if (sep < 0) sep += o.forgiveness;
      gap = std::min(gap, sep);
    }
    b.running = std::min(b.running, gap + kSlackPerSecond * col.t);
    // Below the safe gap, or with the most worth taken, coins no longer
    // count on this path or any that follows it.
    if (b.running >= FlightPlanner::kSafeForPickups && b.worth < FlightPlanner::kMostWorth)
      for (int k = col.pickupBegin; k < col.pickupEnd; ++k) {
        const PickupEntry& p = pickups_[size_t(k)];
        const uint64_t bit = uint64_t(1) << p.index;
        if (b.taken & bit) continue;
        if (p.x0 - cx1 < kReach && cx0 - p.x1 < kReach && p.y0 - cy1 < kReach && cy0 - p.y1 < kReach) {
          b.taken |= bit;
          b.worth += p.worth;
        }
      }
    if (b.running < kCrashed) {
      b.dead = true;
      break;
    }
    // This branch can no longer beat the best path found: it is dropped.
    if (beaten(cappedBound(b.running, b.worth, i, preference, most))) {
      b.cut = true;
      break;
    }
  }
  return b;
}

void PathSearch::walk(int level, int fromStep, const Branch& from, Control first, bool constant) {
  const int end = kSegmentEnds[size_t(level)];
  const bool last = level + 1 == static_cast<int>(kSegmentEnds.size());
  // Every control's next stretch first, then the most promising followed
  // first: the best path is met early, and the rest cut the sooner.
  std::array<Branch, 3> next;
  std::array<float, 3> nextBound{};
  int count = 0;
  // While coins still count on this branch, those out of its reach do not.
  const float most = cutOutOfReach_ && from.running >= FlightPlanner::kSafeForPickups &&
                             from.worth < FlightPlanner::kMostWorth
                         ? reachableWorth(fromStep, from)
                         : FlightPlanner::kMostWorth;
  for (Control c : tryOrder(from.control)) {
    const Control f = level == 0 ? c : first;
    const bool steady = constant && (level == 0 || c == from.control);
    const float pref = preference(f, steady);
    if (beaten(cappedBound(from.running, from.worth, fromStep, pref, most))) continue;
    Branch b = fly(from, c, fromStep, end, pref, most);
    if (b.cut) continue;
    b.first = f;
    b.steady = steady;
    const float bd = bound(b.running, b.worth, b.dead || last ? kColumns : end, pref);
    int at = count++;
    while (at > 0 && nextBound[size_t(at - 1)] < bd) {
      next[size_t(at)] = next[size_t(at - 1)];
      nextBound[size_t(at)] = nextBound[size_t(at - 1)];
      --at;
    }
    next[size_t(at)] = b;
    nextBound[size_t(at)] = bd;
  }
  for (int k = 0; k < count; ++k) {
    const Branch& b = next[size_t(k)];
    if (beaten(nextBound[size_t(k)])) continue;
    path_[size_t(level)] = b.control;
    if (b.dead || last) {
      // A path cut short by a crash counts what it had; the worth only on a safe one.
      bestScore_ = nextBound[size_t(k)];
      best_ = {
          b.first, b.running,
          b.running >= FlightPlanner::kSafeForPickups ? std::min(b.worth, FlightPlanner::kMostWorth) : 0};
      // A crash ends the path: it would have held on.
      for (size_t l = size_t(level) + 1; l < path_.size(); ++l) path_[l] = b.control;
      chosen_ = path_;
      continue;
    }
    walk(level + 1, end, b, b.first, b.steady);
  }
}

}  // namespace autopilot
