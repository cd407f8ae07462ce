#include "autopilot/FlightPlanner.h"

#include <algorithm>
#include <cmath>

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
  CopterModel m = start;
  float worst = kEnough * 4;
  for (int i = 1; i <= kSteps; ++i) {
    step(m, i <= plan.switchStep ? plan.first : plan.then, kStep);
    const float t = i * kStep;
    // A gap met later is worth a little more: there is time to mend it.
    const float slack = 0.15f * t;
    const Extents e = m.extentsAt(m.angle);
    float gap = std::min(m.y - e.below - around.floorY, around.ceilingY - m.y);
    for (const Obstacle& o : around.obstacles) gap = std::min(gap, gapTo(o, t, m.x, m.y, e, gap));
    worst = std::min(worst, gap + slack);
    if (worst < -1.0f) break;  // this plan crashes; no need to see how badly
  }
  return worst;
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
