#include "autopilot/FlightPlanner.h"

#include <algorithm>
#include <cmath>

namespace autopilot {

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

FlightPlanner::FlightPlanner() {
  const Control all[3] = {Control::LET_GO, Control::CLIMB, Control::DIVE};
  for (Control c : all) plans_.push_back({c, c, kSteps});
  // A short or medium hold, then anything else: enough to thread a gap
  // without the cost of a full search.
  for (int switchAt : {3, 8, 16})
    for (Control a : all)
      for (Control b : all)
        if (a != b) plans_.push_back({a, b, switchAt});
}

// The same forces the copter's own update applies each frame, on a point
// with the body's mass (the tilt only turns the sprite, not the push).
void FlightPlanner::step(CopterModel& m, Control c, float dt) {
  float fx = 0, fy = 0;
  if (m.vx < m.maxForwardSpeed) fx = std::min(50.0f, (m.maxForwardSpeed - m.vx) * m.mass / dt);
  const float a = m.aspect;
  switch (c) {
    case Control::CLIMB:
      if (m.vy < a * m.climbLimit) fy = a * m.thrust;
      break;
    case Control::DIVE:
      fy = m.vy < -10 * a ? a * m.thrust : -a * m.thrust;
      break;
    case Control::LET_GO:
      if (m.vy < 0.001f) fy = 85 * a;
      break;
  }
  // Box2D's order: velocity from the forces first, then the position.
  m.vx += dt * fx / m.mass;
  m.vy += dt * (m.gravityY + fy / m.mass);
  m.x += dt * m.vx;
  m.y += dt * m.vy;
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
    float gap = std::min(m.y - m.halfHeight - around.floorY, around.ceilingY - m.y);
    const float cx0 = m.x - m.halfWidth, cx1 = m.x + m.halfWidth;
    const float cy0 = m.y - m.halfHeight, cy1 = m.y + m.halfHeight;
    for (const Obstacle& o : around.obstacles) {
      const float dx = o.vx * t;
      // Farther away sideways than the gap found so far: it cannot narrow it.
      const float sepX = std::max(o.minX + dx - cx1, cx0 - (o.maxX + dx));
      if (sepX >= gap) continue;
      const float dy = o.vy * t;
      const float sep = std::max(sepX, std::max(o.minY + dy - cy1, cy0 - (o.maxY + dy)));
      gap = std::min(gap, sep + (sep < 0 ? o.forgiveness : 0));
    }
    worst = std::min(worst, gap + slack);
    if (worst < -1.0f) break;  // this plan crashes; no need to see how badly
  }
  return worst;
}

Decision FlightPlanner::decide(const CopterModel& copter, const Surroundings& around, Control current) const {
  Decision best{current, -1e9f};
  float bestScore = -1e9f;
  for (const Plan& p : plans_) {
    const float c = clearanceOf(copter, around, p);
    // Enough room is enough: then keep what is held, else let go.
    float score = std::min(c, kEnough);
    if (p.first == current) score += 0.05f;
    if (p.first == Control::LET_GO) score += 0.02f;
    if (p.first == p.then) score += 0.01f;
    if (score > bestScore) {
      bestScore = score;
      best = {p.first, c};
    }
  }
  return best;
}

}  // namespace autopilot
