#include "autopilot/FlightPlanner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "autopilot/PathSearch.h"

namespace autopilot {

namespace {

constexpr float kDegrees = 180.0f / 3.14159265f;
constexpr float kBulletSpeed = 30.0f;  // the shot flies straight ahead this fast
// The shot is fired only when the path now is this tight and the path
// without the rock ahead is wider by this much.
constexpr float kShootBelow = 0.6f;
constexpr float kShotGain = 0.4f;

}  // namespace

const char* controlName(Control c) {
  switch (c) {
    case Control::CLIMB:
      return "climb";
    case Control::DIVE:
      return "dive";
    default:
      return "letgo";
  }
}

void CopterModel::setOutline(const float* xy, int points) {
  if (points <= 0) {
    tiltKnown = false;
    return;
  }
  std::array<Extents, kTiltBins> at{};
  for (int b = 0; b < kTiltBins; ++b) {
    const float deg = -kTiltRange + 2 * kTiltRange * static_cast<float>(b) / (kTiltBins - 1);
    const float c = std::cos(deg / kDegrees), s = std::sin(deg / kDegrees);
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (int i = 0; i < points; ++i) {
      const float px = xy[2 * i], py = xy[2 * i + 1];
      const float rx = c * px - s * py, ry = s * px + c * py;
      x0 = std::min(x0, rx);
      x1 = std::max(x1, rx);
      y0 = std::min(y0, ry);
      y1 = std::max(y1, ry);
    }
    at[size_t(b)] = {-x0, x1, -y0, y1};
  }
  // A tilt between two bins gets the wider of their boxes.
  for (size_t b = 0; b < at.size(); ++b) {
    const Extents& lo = at[b];
    const Extents& hi = at[std::min(b + 1, at.size() - 1)];
    tilt[b] = {std::max(lo.left, hi.left), std::max(lo.right, hi.right), std::max(lo.below, hi.below),
               std::max(lo.above, hi.above)};
  }
  tiltKnown = true;
}

FlightPlanner::FlightPlanner() {
  const Control all[3] = {Control::LET_GO, Control::CLIMB, Control::DIVE};
  for (Control c : all) plans_.push_back({c, c, kSteps});
  for (int switchAt : {3, 8, 16, 30})
    for (Control a : all)
      for (Control b : all)
        if (a != b) plans_.push_back({a, b, switchAt});
}

// The same forces and torques the copter's own update applies each frame,
// on a point with the body's mass and inertia.
void FlightPlanner::step(CopterModel& m, Control c, float dt) {
  advanceForward(m, m.vx, dt);
  Motion s{m.y, m.vy, m.angle, m.angularVelocity};
  advance(m, s, c, dt);
  m.x += dt * m.vx;
  m.y = s.y;
  m.vy = s.vy;
  m.angle = s.angle;
  m.angularVelocity = s.angularVelocity;
}

float FlightPlanner::clearanceOf(const CopterModel& start, const Surroundings& around,
                                 const Plan& plan) const {
  float clearance = 0;
  clearancesOf(start, around, &plan, 1, &clearance);
  return clearance;
}

namespace {

// Everything that hurts at one prediction step, where it is then, nearest
// the copter's steps first: the gaps along any plan are looked up here.
struct Placed {
  float near;  // no box of the copter at this step is nearer sideways
  float x0, x1, y0, y1, cx, cy;
  const Obstacle* o;
};
struct Layout {
  std::vector<Placed> placed;
  std::array<int, FlightPlanner::kSteps + 2> begin{};
};

Layout& layoutScratch() {
  static Layout layout;
  return layout;
}

}  // namespace

void FlightPlanner::clearancesOf(const CopterModel& start, const Surroundings& around, const Plan* plans,
                                 size_t count, float* out) const {
  // The forward motion is the same under every control: each step's place
  // along the screen, and everything's place then, serve every plan.
  Layout& layout = layoutScratch();
  layout.placed.clear();
  Extents wide = start.extentsAt(start.angle);
  if (start.tiltKnown && start.inertia > 0)
    for (const Extents& e : start.tilt) {
      wide.left = std::max(wide.left, e.left);
      wide.right = std::max(wide.right, e.right);
    }
  CopterModel ahead = start;
  for (int i = 1; i <= kSteps; ++i) {
    step(ahead, Control::LET_GO, kStep);
    const float t = i * kStep;
    layout.begin[size_t(i)] = static_cast<int>(layout.placed.size());
    for (const Obstacle& o : around.obstacles) {
      if (t < o.from) continue;
      Placed p;
      p.x0 = o.minX + o.vx * t;
      p.x1 = o.maxX + (o.vx + o.growX) * t;
      p.y0 = o.minY + o.vy * t;
      p.y1 = o.maxY + (o.vy + o.growY) * t;
      p.cx = o.cx + o.vx * t;
      p.cy = o.cy + o.vy * t;
      p.near = std::max(p.x0 - (ahead.x + wide.right), (ahead.x - wide.left) - p.x1);
      if (std::isnan(p.near)) p.near = -std::numeric_limits<float>::infinity();  // never skipped
      p.o = &o;
      layout.placed.push_back(p);
    }
    std::sort(layout.placed.begin() + layout.begin[size_t(i)], layout.placed.end(),
              [](const Placed& a, const Placed& b) { return a.near < b.near; });
  }
  layout.begin[size_t(kSteps) + 1] = static_cast<int>(layout.placed.size());
  for (size_t n = 0; n < count; ++n) {
    const Plan& plan = plans[n];
    CopterModel m = start;
    float worst = kEnough * 4;
    for (int i = 1; i <= kSteps; ++i) {
      step(m, i <= plan.switchStep ? plan.first : plan.then, kStep);
      const float t = i * kStep;
      // A gap met later is worth a little more: there is time to mend it.
      const float slack = 0.15f * t;
      const Extents e = m.extentsAt(m.angle);
      float gap = std::min(m.y - e.below - around.floorY, around.ceilingY - m.y);
      const float cx0 = m.x - e.left, cx1 = m.x + e.right;
      const float cy0 = m.y - e.below, cy1 = m.y + e.above;
      for (int k = layout.begin[size_t(i)]; k < layout.begin[size_t(i) + 1]; ++k) {
        const Placed& p = layout.placed[size_t(k)];
        // The rest are farther sideways than the gap found so far.
        if (p.near >= gap) break;
        const float sepX = std::max(p.x0 - cx1, cx0 - p.x1);
        if (sepX >= gap) continue;
        float sep = std::max(sepX, std::max(p.y0 - cy1, cy0 - p.y1));
        if (p.o->radius > 0 && sep < gap) {
          const float dx = std::max({cx0 - p.cx, p.cx - cx1, 0.0f});
          const float dy = std::max({cy0 - p.cy, p.cy - cy1, 0.0f});
          sep = std::max(sep, std::sqrt(dx * dx + dy * dy) - p.o->radius);
        }
        if (sep < 0) sep += p.o->forgiveness;
        gap = std::min(gap, sep);
      }
      worst = std::min(worst, gap + slack);
      if (worst < -1.0f) break;  // this plan crashes; no need to see how badly
    }
    out[n] = worst;
  }
}

Decision FlightPlanner::decide(const CopterModel& copter, const Surroundings& around, Control current) const {
  PathSearch& search = PathSearch::scratch();
  search.prepare(copter, around);
  return search.run(current);
}

bool FlightPlanner::shotHelps(const CopterModel& copter, const Surroundings& around, Control current,
                              const Decision& now) const {
  if (now.clearance >= kShootBelow) return false;
  const Extents e = copter.extentsAt(copter.angle);
  const float bx = copter.x + e.right * 0.5f, by = copter.y;
  // The first thing the shot meets: it stops the shot whatever it is.
  int first = -1;
  float firstTime = 1e9f;
  for (size_t i = 0; i < around.obstacles.size(); ++i) {
    const Obstacle& o = around.obstacles[i];
    if (o.shot == ShotEffect::PASSES || o.body < 0) continue;
    const float closing = kBulletSpeed - o.vx;
    if (closing <= 0 || o.maxX < bx) continue;
    const float t = std::max(0.0f, (o.minX - bx) / closing);
    if (t > 1.0f || t < o.from) continue;
    const float y0 = o.minY + o.vy * t, y1 = o.maxY + o.vy * t;
    if (by < y0 || by > y1) continue;
    if (t < firstTime) {
      firstTime = t;
      first = static_cast<int>(i);
    }
  }
  if (first < 0 || around.obstacles[size_t(first)].shot != ShotEffect::DESTROYED) return false;
  const int body = around.obstacles[size_t(first)].body;
  PathSearch& search = PathSearch::scratch();
  search.prepare(copter, around, body);
  const Decision without = search.run(current);
  return without.clearance > now.clearance + kShotGain;
}

}  // namespace autopilot
