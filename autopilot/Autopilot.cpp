#include "autopilot/Autopilot.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/Trace.h"
#include "autopilot/FieldReader.h"
#include "autopilot/FindLayer.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "flight/Copter.h"
#include "flight/GameLayer.h"
#include "obstacles/BodySprite.h"
#include "obstacles/World.h"
#include "overlays/GameOverLayer.h"

namespace autopilot {

namespace {

// The flight keys it presses, as a keyboard player would.
constexpr zx::KeyCode kClimbKey = zx::KeyCode::UP_ARROW;
constexpr zx::KeyCode kDiveKey = zx::KeyCode::DOWN_ARROW;
constexpr zx::KeyCode kShootKey = zx::KeyCode::SPACE;

Autopilot* installed = nullptr;

// Names the skill's own random stream: its draws never move the game's.
constexpr uint32_t kSlipStreamSalt = 0x5c111u;

}  // namespace

// The figures, from how people answer what they see: a simple visual
// reaction takes about a fifth of a second, a practised player's about 150 ms
// (9 frames), an occasional player's 250 ms (15). The practised player takes
// in most of what the planner sees coming (1.6 of its 2 s), the occasional
// one less (1.4 s). Both hesitate now and then (a change of key up to 6 frames
// later, the good player more often: quicker, but pressing more keys) and
// rarely press the wrong key for a tenth of a second, and neither skims the
// ground rocks (they only show once the view drops to them): the underside
// stays 0.4 or 0.45 of a view height over the ground.
std::optional<Skill> skillNamed(const std::string& name) {
  if (name == "expert") return Skill{};
  if (name == "good") return Skill{"good", 9, 1.6f, 0.15f, 6, 0.03f, 6, 0.4f};
  if (name == "casual") return Skill{"casual", 15, 1.4f, 0.06f, 6, 0.006f, 6, 0.45f};
  return std::nullopt;
}

Autopilot::Autopilot(const Skill& skill) : skill_(skill), slips_(kSlipStreamSalt) {
  skill_.reactionFrames = std::clamp(skill_.reactionFrames, 0, kMostReactionFrames);
  around_.obstacles.reserve(64);
}

Autopilot::~Autopilot() {
  // The source captures this object, so it has to leave the trace before the object is gone.
  Trace::getInstance().removeSource(this);
  if (installed == this) installed = nullptr;
}

Autopilot* Autopilot::session() {
  return installed;
}

void Autopilot::install() {
  installed = this;
  zx::Director::getInstance().addFrameHook([this](uint64_t) { tick(); });
  addTraceSource();
}

void Autopilot::addTraceSource() {
  Trace::getInstance().addSource(this, [this](Trace::Writer& w) { writeTrace(w); });
}

void Autopilot::writeTrace(Trace::Writer& w) const {
  if (!flying_) return;
  w.Key("autopilot");
  w.StartObject();
  w.Key("choice");
  w.String(controlName(decision_.control));
  w.Key("clearance");
  w.Double(std::round(decision_.clearance * 1000.0) / 1000.0);
  w.Key("shots");
  w.Int(shots_);
  if (!flawless()) {
    // What the thumb holds, late or wrong as the skill makes it.
    w.Key("skill");
    w.String(skill_.name);
    w.Key("pressed");
    w.String(controlName(held_));
  }
  w.EndObject();
}

void Autopilot::queue(const zx::InputEvent& e) {
  queued_.push_back(e);
  zx::Director::getInstance().queueInput(e);
}

bool Autopilot::queuedKey(zx::KeyCode key) const {
  for (const zx::InputEvent& e : queued_)
    if ((e.type == zx::InputEvent::Type::KEY_PRESSED || e.type == zx::InputEvent::Type::KEY_RELEASED) &&
        e.key == key)
      return true;
  return false;
}

bool Autopilot::queuedTouch(int touchId) const {
  for (const zx::InputEvent& e : queued_)
    if (e.type != zx::InputEvent::Type::KEY_PRESSED && e.type != zx::InputEvent::Type::KEY_RELEASED &&
        e.touchId == touchId)
      return true;
  return false;
}

// Queues events on a change only: going from CLIMB to DIVE releases the up key, then presses the
// down key. held_ is what this object believes is pressed.
void Autopilot::hold(Control c) {
  if (c == held_) return;
  zx::InputEvent e;
  if (held_ != Control::LET_GO) {
    e.type = zx::InputEvent::Type::KEY_RELEASED;
    e.key = held_ == Control::CLIMB ? kClimbKey : kDiveKey;
    queue(e);
  }
  if (c != Control::LET_GO) {
    e.type = zx::InputEvent::Type::KEY_PRESSED;
    e.key = c == Control::CLIMB ? kClimbKey : kDiveKey;
    queue(e);
  }
  held_ = c;
}

void Autopilot::tapRetry(GameOverLayer& panel) {
  if (!panel.retryButton || !panel.isVisible()) return;
  // The panel answers touches in its own coordinates, which are the
  // screen's once it is down.
  zx::InputEvent e;
  // Both events carry the same id, so they form one touch and queuedTouch recognises each.
  e.touchId = kRetryTouchId;
  e.location = panel.retryButton->getPosition();
  e.type = zx::InputEvent::Type::TOUCH_BEGAN;
  queue(e);
  e.type = zx::InputEvent::Type::TOUCH_ENDED;
  queue(e);
}

void Autopilot::tick() {
  // What the last tick queued has been handled by now.
  queued_.clear();
  zx::Scene* scene = zx::Director::getInstance().getRunningScene();
  GameLayer* field = findLayer<GameLayer>(scene, 3);
  flying_ = false;
  // A replayed run plays its own input.
  if (field && field->isReplaying()) field = nullptr;
  if (!field) {
    hold(Control::LET_GO);
    framesSinceRunEnd_ = 0;
    return;
  }
  const std::string phase = field->currentPhase();
  if (phase == "runend") {
    hold(Control::LET_GO);
    ++framesSinceRunEnd_;
    if (framesSinceRunEnd_ >= kRetryWaitFrames && framesSinceRunEnd_ % 60 == kRetryWaitFrames % 60)
      if (auto* panel = findLayer<GameOverLayer>(scene, 3)) tapRetry(*panel);
    return;
  }
  framesSinceRunEnd_ = 0;
  if (field->tutorialMode) {
    practiceTick(*field);
    return;
  }
  readingFrames_ = 0;
  cruiseY_ = -1;
  if (phase != "flight") {
    hold(Control::LET_GO);
    // A new flight starts with nothing seen yet.
    delayed_.fill(Answer{});
    pressed_ = slip_ = Control::LET_GO;
    lateFrames_ = slipFrames_ = 0;
    lateDue_ = false;
    return;
  }
  // A boost takes the controls and drops whatever was held; a player lets go
  // and presses again once the copter answers, so the autopilot does too.
  if (const Copter* copter = field->copter.get()) {
    if (copter->thrustLocked) {
      hold(Control::LET_GO);
      return;
    }
    const Control answered =
        copter->climbHeld ? Control::CLIMB : (copter->diveHeld ? Control::DIVE : Control::LET_GO);
    if (answered != held_) hold(Control::LET_GO);
  }
  CopterModel model;
  if (!readField(*field, model, around_)) return;
  narrowView(*field, model);
  decision_ = planner_.decide(model, around_, held_);
  flying_ = true;
  hold(skilled(decision_.control));
  // The shot, while its button shows, for a rock that closes the way.
  const bool shotPlanned = shotReady(*field) && planner_.shotHelps(model, around_, held_, decision_);
  if (skilledShot(shotPlanned) && shotReady(*field)) shoot();
}

void Autopilot::narrowView(const GameLayer& field, const CopterModel& model) {
  if (skill_.groundShyness > 0 && field.world && field.world->ground[0] && field.ptm > 0) {
    // The ground's top is its picture's; a view height is the play field's,
    // aspect x 20 m (11.25 m on every screen shape).
    const zx::Sprite& ground = *field.world->ground[0];
    const float top = (ground.getPositionY() + 0.5f * ground.getContentSize().height) / field.ptm;
    around_.floorY = std::max(around_.floorY, top + skill_.groundShyness * 20.0f * model.aspect);
  }
  if (skill_.lookAheadSeconds <= 0) return;
  const float front = model.x + model.halfWidth;
  const float horizon = skill_.lookAheadSeconds;
  // Seen is what reaches the copter within the look-ahead, whichever way it moves.
  auto unseen = [&](float minX, float vx) {
    const float closing = std::max(model.vx - vx, 1.0f);
    return minX - front > horizon * closing;
  };
  std::erase_if(around_.obstacles, [&](const Obstacle& o) { return unseen(o.minX, o.vx); });
  std::erase_if(around_.pickups, [&](const Pickup& p) { return unseen(p.minX, p.vx); });
}

bool Autopilot::flawless() const {
  return skill_.reactionFrames == 0 && skill_.lateChance <= 0 && skill_.slipsPerSecond <= 0;
}

const Autopilot::Answer& Autopilot::seenNow() const {
  const int line = int(delayed_.size());
  return delayed_[size_t((delayHead_ + line - skill_.reactionFrames) % line)];
}

bool Autopilot::skilledShot(bool planned) {
  if (flawless()) return planned;
  delayed_[size_t(delayHead_)].shot = planned;
  return seenNow().shot;
}

Control Autopilot::skilled(Control planned) {
  if (flawless()) return planned;
  delayHead_ = (delayHead_ + 1) % int(delayed_.size());
  delayed_[size_t(delayHead_)] = {planned, false};
  const Answer& seen = seenNow();
  if (slipFrames_ > 0) {
    --slipFrames_;
    return slip_;
  }
  if (skill_.slipsPerSecond > 0 && slips_.random01() < skill_.slipsPerSecond / 60.0f) {
    // The other key from the one the field calls for, or a press when it calls for none.
    if (seen.control == Control::CLIMB)
      slip_ = Control::DIVE;
    else if (seen.control == Control::DIVE)
      slip_ = Control::CLIMB;
    else
      slip_ = slips_.random01() < 0.5f ? Control::CLIMB : Control::DIVE;
    slipFrames_ = std::max(skill_.slipFrames - 1, 0);
    return slip_;
  }
  if (seen.control == pressed_) {
    lateDue_ = false;
    return pressed_;
  }
  if (!lateDue_) {
    lateDue_ = true;
    lateFrames_ = skill_.mostLateFrames > 0 && slips_.random01() < skill_.lateChance
                      ? 1 + int(slips_.random01() * float(skill_.mostLateFrames))
                      : 0;
  }
  if (lateFrames_ > 0) {
    --lateFrames_;
    return pressed_;
  }
  lateDue_ = false;
  pressed_ = seen.control;
  return pressed_;
}

// A full tap within one tick; held_ is untouched, so a climb or dive goes on through the shot.
void Autopilot::shoot() {
  zx::InputEvent e;
  e.key = kShootKey;
  e.type = zx::InputEvent::Type::KEY_PRESSED;
  queue(e);
  e.type = zx::InputEvent::Type::KEY_RELEASED;
  queue(e);
  ++shots_;
}

}  // namespace autopilot
