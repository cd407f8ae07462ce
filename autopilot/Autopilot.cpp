/*
 * Turns the state of the play field into key and touch events, one tick per frame. tick finds the
 * game layer, sorts out the phases in which nothing is flown, then has the field read into a model
 * and the planner choose a control. hold translates a change of control into key events, and queue
 * passes them to the director while keeping a copy. That copy lasts until the next tick, which is
 * how queuedKey and queuedTouch tell these events from a player's.
 */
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
#include "overlays/GameOverLayer.h"

namespace autopilot {

namespace {

// The flight keys it presses, as a keyboard player would.
constexpr zx::KeyCode kClimbKey = zx::KeyCode::UP_ARROW;
constexpr zx::KeyCode kDiveKey = zx::KeyCode::DOWN_ARROW;
constexpr zx::KeyCode kShootKey = zx::KeyCode::SPACE;

Autopilot* installed = nullptr;

}  // namespace

Autopilot::Autopilot() {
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
  Trace::getInstance().addSource(this, [this](Trace::Writer& w) {
    // Frames in which tick made no planner decision get no entry, rather than a stale one.
    if (!flying_) return;
    w.Key("autopilot");
    w.StartObject();
    w.Key("choice");
    w.String(controlName(decision_.control));
    w.Key("clearance");
    w.Double(std::round(decision_.clearance * 1000.0) / 1000.0);
    w.Key("shots");
    w.Int(shots_);
    w.EndObject();
  });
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
  // Cleared up front, so every early return below leaves the frame marked as not flown.
  flying_ = false;
  if (!field) {
    hold(Control::LET_GO);
    framesSinceRunEnd_ = 0;
    return;
  }
  const std::string phase = field->currentPhase();
  if (phase == "runend") {
    hold(Control::LET_GO);
    ++framesSinceRunEnd_;
    // 150 % 60 is 30, so the taps fall on frames 150, 210, 270 and so on until the phase changes.
    if (framesSinceRunEnd_ >= kRetryWaitFrames && framesSinceRunEnd_ % 60 == kRetryWaitFrames % 60)
      if (auto* panel = findLayer<GameOverLayer>(scene, 3)) tapRetry(*panel);
    return;
  }
  framesSinceRunEnd_ = 0;
  if (field->tutorialMode) {
    practiceTick(*field);
    return;
  }
  // Outside practice its state is reset; the negative height makes the next practice take its own
  // starting height.
  readingFrames_ = 0;
  cruiseY_ = -1;
  if (phase != "flight") {
    hold(Control::LET_GO);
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
    // After this release held_ is LET_GO, so the planner starts from there and may press the same
    // key again within this tick.
    if (answered != held_) hold(Control::LET_GO);
  }
  CopterModel model;
  // If the field can't be read, the key held so far stays down.
  if (!readField(*field, model, around_)) return;
  decision_ = planner_.decide(model, around_, held_);
  flying_ = true;
  hold(decision_.control);
  // The shot, while its button shows, for a rock that closes the way.
  if (shotReady(*field) && planner_.shotHelps(model, around_, held_, decision_)) shoot();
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
