/*
 * Depth-first branch and bound over sequences of climb, dive and let go, on a point model of the
 * copter. Forward speed doesn't depend on the control, so `prepare` can fix the copter's x at each
 * time step and place nearby obstacles and pickups there once for all paths. `run` then starts
 * `walk`, which branches at the segment ends, has `fly` simulate height and tilt along each
 * stretch, and drops branches whose `bound` can't beat `bestScore_`. `prepare` must come before
 * `run`, which reads the columns, entries and pickup totals it leaves.
 */
#include "autopilot/PathSearch.h"

#include <algorithm>
#include <cmath>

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

}  // namespace

// Moves height and tilt only; x belongs to `advanceForward`, as the same x serves all controls.
void advance(const CopterModel& m, Motion& s, Control c, float dt) {
  const float a = m.aspect;
  float fy = 0;
  switch (c) {
    case Control::CLIMB:
      // At the climb limit the thrust stops and gravity alone slows the copter, so the speed
      // hovers about the limit.
      if (s.vy < a * m.climbLimit) fy = a * m.thrust;
      break;
    case Control::DIVE:
      // Past the dive's terminal speed the full thrust brakes it.
      fy = s.vy < -10 * a ? a * m.thrust : -a * m.thrust;
      break;
    case Control::LET_GO:
      // The hover push acts only while not rising: a climbing copter that lets go coasts up under
      // gravity first.
      if (s.vy < 0.001f) fy = kHoverPush * a;
      break;
  }
  // Box2D's order: velocity from the forces first, then the position.
  s.vy += dt * (m.gravityY + fy / m.mass);
  s.y += dt * s.vy;
  // Without inertia the angle stays as it was, and the division by it below is never reached.
  if (m.inertia <= 0) return;
  const float deg = s.angle * kDegrees;
  float torque = 0;
  switch (c) {
    case Control::CLIMB:
      // Between -20 and -15 degrees both lines apply and cancel, so the nose is driven into that
      // band and drifts there. Diving mirrors it between 15 and 20.
      if (deg > -20) torque -= kTurnTorque;
      if (deg < -15) torque += kTurnTorque;
      break;
    case Control::DIVE:
      if (deg < 20) torque += kTurnTorque;
      if (deg > 15) torque -= kTurnTorque;
      break;
    case Control::LET_GO:
      // From 1 to 10 degrees off level no torque acts and the spin carries on, slowly damped;
      // beyond 10 it is pushed back, and within 1 the spin is stopped dead.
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

// Obstacles whose body index equals `without` are left out, all pieces of a rock together; a
// negative value keeps everything.
void PathSearch::prepare(const CopterModel& copter, const Surroundings& around, int without) {
  copter_ = copter;
  floorY_ = around.floorY;
  ceilingY_ = around.ceilingY;
  entries_.clear();
  pickups_.clear();
  // The widest the copter gets at any tilt: nothing farther sideways matters.
  Extents wide = copter.extentsAt(copter.angle);
  if (copter.tiltKnown && copter.inertia > 0)
    for (const Extents& e : copter.tilt) {
      wide.left = std::max(wide.left, e.left);
      wide.right = std::max(wide.right, e.right);
    }
  float x = copter.x, vx = copter.vx, t = 0;
  columns_[0] = {x, 0, 0, 0, 0, 0, 0};
  for (int i = 1; i <= kColumns; ++i) {
    const float dt = stepLength(i);
    advanceForward(copter, vx, dt);
    x += dt * vx;
    t += dt;
    Column& col = columns_[size_t(i)];
    col.x = x;
    col.t = t;
    col.dt = dt;
    col.begin = static_cast<int>(entries_.size());
    for (const Obstacle& o : around.obstacles) {
      if ((without >= 0 && o.body == without) || t < o.from) continue;
      const float x0 = o.minX + o.vx * t, x1 = o.maxX + (o.vx + o.growX) * t;
      // `fly` starts each gap at kEnough, so a thing at least that far sideways at the widest tilt
      // can't change the result.
      if (std::max(x0 - (x + wide.right), (x - wide.left) - x1) >= FlightPlanner::kEnough) continue;
      Entry e;
      e.x0 = x0;
      e.x1 = x1;
      e.y0 = o.minY + o.vy * t;
      e.y1 = o.maxY + (o.vy + o.growY) * t;
      e.radius = o.radius;
      e.cx = o.cx + o.vx * t;
      e.cy = o.cy + o.vy * t;
      e.forgiveness = o.forgiveness;
      entries_.push_back(e);
    }
    col.end = static_cast<int>(entries_.size());
    col.pickupBegin = static_cast<int>(pickups_.size());
    // The limit of 64 matches the bits of the `seen` and `taken` masks, one for each pickup index.
    for (size_t k = 0; k < around.pickups.size() && k < 64; ++k) {
      const Pickup& p = around.pickups[k];
      const float x0 = p.minX + p.vx * t, x1 = p.maxX + p.vx * t;
      if (std::max(x0 - (x + wide.right), (x - wide.left) - x1) > kReach) continue;
      pickups_.push_back({x0, x1, p.minY + p.vy * t, p.maxY + p.vy * t, p.worth, static_cast<int>(k)});
    }
    col.pickupEnd = static_cast<int>(pickups_.size());
  }
  // What can still be picked up after each step: the bound on a path's worth.
  pickupWorth_.assign(size_t(kColumns) + 1, 0.0f);
  uint64_t seen = 0;
  float total = 0;
  for (int i = kColumns; i >= 0; --i) {
    // Stored before this column's own pickups are added, so it covers later columns only. A coin
    // worth 0.04 in columns 5 and 6 gives 0.04 at 4 and 5, and 0 at 6. Height is ignored, which
    // keeps it an upper limit.
    pickupWorth_[size_t(i)] = total;
    const Column& col = columns_[size_t(i)];
    if (i == 0) break;
    for (int k = col.pickupBegin; k < col.pickupEnd; ++k) {
      const uint64_t bit = uint64_t(1) << pickups_[size_t(k)].index;
      if (!(seen & bit)) {
        seen |= bit;
        total += pickups_[size_t(k)].worth;
      }
    }
  }
}

float PathSearch::preference(Control first, bool constant) const {
  return (first == current_ ? kKeepCurrent : 0) + (first == Control::LET_GO ? kPreferLetGo : 0) +
         (constant ? kPreferSteady : 0);
}

Decision PathSearch::run(Control current) {
  current_ = current;
  bestScore_ = -1e9f;
  best_ = {current, -1e9f, 0};
  Branch start;
  start.motion = {copter_.y, copter_.vy, copter_.angle, copter_.angularVelocity};
  start.running = FlightPlanner::kEnough * 4;
  start.control = current;
  walk(0, 0, start, current, true);
  return best_;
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

PathSearch::Branch PathSearch::fly(const Branch& from, Control c, int fromStep, int end,
                                   float preference) const {
  Branch b = from;
  b.control = c;
  for (int i = fromStep + 1; i <= end; ++i) {
    const Column& col = columns_[size_t(i)];
    advance(copter_, b.motion, c, col.dt);
    const Extents e = copter_.extentsAt(b.motion.angle);
    const float cx0 = col.x - e.left, cx1 = col.x + e.right;
    const float cy0 = b.motion.y - e.below, cy1 = b.motion.y + e.above;
    // The floor is measured from the copter's bottom, the ceiling from its centre.
    float gap = std::min({FlightPlanner::kEnough, cy0 - floorY_, ceilingY_ - b.motion.y});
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
    // The slack makes a gap of 1.0 two seconds ahead count as 1.3.
    b.running = std::min(b.running, gap + kSlackPerSecond * col.t);
    for (int k = col.pickupBegin; k < col.pickupEnd; ++k) {
      const PickupEntry& p = pickups_[size_t(k)];
      const uint64_t bit = uint64_t(1) << p.index;
      // A pickup is listed in each column where it is in reach; the bit makes it pay once per
      // path.
      if (b.taken & bit) continue;
      if (p.x0 - cx1 < kReach && cx0 - p.x1 < kReach && p.y0 - cy1 < kReach && cy0 - p.y1 < kReach) {
        b.taken |= bit;
        b.worth += p.worth;
      }
    }
    // Tested before the bound, so a crashed branch is kept as a finished path: when all paths
    // crash, there is still one to choose.
    if (b.running < kCrashed) {
      b.dead = true;
      break;
    }
    // This branch can no longer beat the best path found: it is dropped.
    if (bound(b.running, b.worth, i, preference) <= bestScore_) {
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
  for (Control c : tryOrder(from.control)) {
    // Only the control of the first stretch is returned by the search, so it is fixed at level 0
    // and handed down.
    const Control f = level == 0 ? c : first;
    const bool steady = constant && (level == 0 || c == from.control);
    const float pref = preference(f, steady);
    if (bound(from.running, from.worth, fromStep, pref) <= bestScore_) continue;
    Branch b = fly(from, c, fromStep, end, pref);
    if (b.cut) continue;
    b.first = f;
    b.steady = steady;
    const float bd = bound(b.running, b.worth, b.dead || last ? kColumns : end, pref);
    int at = count++;
    // Insertion sort, highest bound first; the strict comparison leaves equal bounds in
    // `tryOrder`'s order.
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
    // Checked again because a sibling followed earlier in this loop may have raised the best
    // score.
    if (nextBound[size_t(k)] <= bestScore_) continue;
    if (b.dead || last) {
      // A path cut short by a crash counts what it had; the worth only on a safe one.
      bestScore_ = nextBound[size_t(k)];
      // The clearance keeps its slack and isn't cut to kEnough, unlike the score.
      best_ = {
          b.first, b.running,
          b.running >= FlightPlanner::kSafeForPickups ? std::min(b.worth, FlightPlanner::kMostWorth) : 0};
      continue;
    }
    walk(level + 1, end, b, b.first, b.steady);
  }
}

}  // namespace autopilot
