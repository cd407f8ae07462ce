// The practice flight as a player flies it: each dialog freezes the flight
// and names the control it waits for; the autopilot reads it a moment,
// presses exactly that control, and flies the course on with the planner,
// picking up the practice shot on the way (its dialog then asks to fire it).
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "autopilot/Autopilot.h"
#include "autopilot/FieldReader.h"
#include "engine/Director.h"
#include "flight/Copter.h"
#include "flight/GameLayer.h"
#include "obstacles/BodySprite.h"
#include "tutorial/TutorialCourse.h"

namespace autopilot {

namespace {

// A path that keeps this much room, or nearly the widest room there is,
// may turn aside for a target; one with less than the least never does.
constexpr float kSafeForTarget = 0.6f;
constexpr float kNearlyWidest = 0.1f;
constexpr float kLeastForTarget = 0.15f;
constexpr float kSoonerWeight = 0.5f;
// The course's last rocks climb up to the thin air of the low-pressure zone,
// where the copter may stay only briefly. It keeps low, near the height it
// started at, and below the zone's edge while it can; only when that leaves
// less than this much room (over the last rocks) it may go up to this many
// view heights above the edge, and once in the zone it heads straight down.
constexpr float kTrapped = 0.3f;
constexpr float kAboveZone = 0.5f;
constexpr float kCruiseAhead = 6.0f;
// Where it heads for when in the zone: this far ahead, below the edge.
constexpr float kZoneExitAhead = 6.0f;
constexpr float kZoneExitBelow = 1.5f;

// Of the plans that keep clear of everything, the one whose predicted path
// comes closest to (tx, ty); the planner's own choice when none is safe.
Decision seek(const FlightPlanner& planner, const CopterModel& start, const Surroundings& around,
              Control current, float tx, float ty) {
  const std::vector<Plan>& plans = planner.plans();
  std::vector<float> clearance(plans.size());
  planner.clearancesOf(start, around, plans.data(), plans.size(), clearance.data());
  float widest = -1e9f;
  for (float c : clearance) widest = std::max(widest, c);
  const float enough = std::min(kSafeForTarget, widest - kNearlyWidest);
  if (enough < kLeastForTarget) return planner.decide(start, around, current);
  Decision best{current, -1};
  float nearest = 1e9f;
  for (size_t i = 0; i < plans.size(); ++i) {
    if (clearance[i] < enough) continue;
    const Plan& p = plans[i];
    CopterModel m = start;
    float closest = 1e9f, sum = 0;
    for (int k = 1; k <= FlightPlanner::kSteps; ++k) {
      FlightPlanner::step(m, k <= p.switchStep ? p.first : p.then, FlightPlanner::kStep);
      const float d = std::hypot(m.x - tx, m.y - ty);
      closest = std::min(closest, d);
      sum += d;
    }
    // Passing close counts most; getting near sooner breaks the tie, so
    // the move toward the target is never put off to a later frame.
    const float score = closest + kSoonerWeight * sum / FlightPlanner::kSteps;
    // Ties go to the control held now: no needless flicker between keys.
    if (score < nearest - (p.first == current ? 0 : 1e-3f)) {
      nearest = score;
      best = {p.first, clearance[i]};
    }
  }
  return best;
}

}  // namespace

zx::KeyCode Autopilot::answerKey(const std::string& expected) {
  if (expected == "up") return zx::KeyCode::UP_ARROW;
  if (expected == "down") return zx::KeyCode::DOWN_ARROW;
  if (expected == "shoot") return zx::KeyCode::SPACE;
  // "Any key goes on": one that does nothing else in flight.
  return zx::KeyCode::ENTER;
}

void Autopilot::answerDialog(GameLayer& field) {
  // The frozen flight knows no held key: let go first, then answer.
  hold(Control::LET_GO);
  const zx::KeyCode key = answerKey(field.expectedInput);
  zx::InputEvent e;
  e.type = zx::InputEvent::Type::KEY_PRESSED;
  e.key = key;
  queue(e);
  // A climb or dive answer goes on as a held control, as a player's thumb
  // stays on the button; anything else is a tap.
  if (key == zx::KeyCode::UP_ARROW) {
    held_ = Control::CLIMB;
  } else if (key == zx::KeyCode::DOWN_ARROW) {
    held_ = Control::DIVE;
  } else {
    e.type = zx::InputEvent::Type::KEY_RELEASED;
    queue(e);
  }
}

void Autopilot::practiceTick(GameLayer& field) {
  const bool frozen = !field.isScheduled(GameLayer::kTutorialTimer);
  if (frozen) {
    if (!field.awaitingInput) {
      hold(Control::LET_GO);
      return;
    }
    if (++readingFrames_ == kReadingFrames) answerDialog(field);
    return;
  }
  readingFrames_ = 0;
  Copter* copter = field.copter.get();
  if (!copter || !copter->body) return;
  if (cruiseY_ < 0) cruiseY_ = copter->body->GetPosition().y;
  const std::string& name = copter->sprite->getName();
  if (name == marker::EXPLODE || name == marker::EXPLODED) {
    hold(Control::LET_GO);  // the practice brings it back by itself
    return;
  }
  CopterModel model;
  if (!readField(field, model, around_)) return;
  const float ptm = field.ptm > 0 ? field.ptm : 1;
  const float zoneY = practice::kZoneY * field.playField.size.height / ptm;
  around_.ceilingY = zoneY;
  zx::Sprite* pickup = field.tutorialPowerUp.get();
  const bool wanted = pickup && pickup->isVisible() && pickup->getName() != "collected" &&
                      pickup->getPositionX() / ptm > model.x - model.halfWidth;
  if (model.y > zoneY) {
    around_.ceilingY = zoneY + kAboveZone * field.playField.size.height / ptm;
    decision_ = seek(planner_, model, around_, held_, model.x + kZoneExitAhead, zoneY - kZoneExitBelow);
  } else if (wanted) {
    decision_ =
        seek(planner_, model, around_, held_, pickup->getPositionX() / ptm, pickup->getPositionY() / ptm);
  } else {
    decision_ = seek(planner_, model, around_, held_, model.x + kCruiseAhead, cruiseY_);
  }
  if (model.y <= zoneY && decision_.clearance < kTrapped) {
    around_.ceilingY = zoneY + kAboveZone * field.playField.size.height / ptm;
    decision_ = planner_.decide(model, around_, held_);
  }
  flying_ = true;
  hold(decision_.control);
}

}  // namespace autopilot
