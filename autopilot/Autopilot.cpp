#include "autopilot/Autopilot.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/Trace.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "flight/Copter.h"
#include "flight/GameLayer.h"
#include "obstacles/BodySprite.h"
#include "overlays/GameOverLayer.h"

namespace autopilot {

namespace {

// How far ahead the copter looks, in metres beyond the planner's horizon;
// a fireball coming the other way closes at up to this speed too.
constexpr float kLookMargin = 3.0f;
constexpr float kFastestOncoming = 8.0f;
// What can end a run on touch. A gravity field only bends the path, but it
// bends it into its rock: flown runs crash less when a field is kept clear
// of as a rock is (no forgiveness).
constexpr uint16_t kHarmful = category::ROCK | category::GROUND | category::FIELD | category::FIREBALL;
constexpr float kFieldForgiveness = 0.0f;
// The height limit warns at this many screens above the start line; the
// copter keeps a little below it.
constexpr float kCeilingScreens = 3.8f;
// The flight keys it presses, as a keyboard player would.
constexpr zx::KeyCode kClimbKey = zx::KeyCode::UP_ARROW;
constexpr zx::KeyCode kDiveKey = zx::KeyCode::DOWN_ARROW;

Autopilot* installed = nullptr;

template <class T>
T* findLayer(zx::Node* node, int depth) {
  if (!node) return nullptr;
  if (auto* t = dynamic_cast<T*>(node)) return t;
  if (depth == 0) return nullptr;
  for (const auto& child : node->getChildren())
    if (T* t = findLayer<T>(child.get(), depth - 1)) return t;
  return nullptr;
}

class Collector : public b2QueryCallback {
 public:
  Collector(b2Body* self, Surroundings& out) : self_(self), out_(out) {}
  bool ReportFixture(b2Fixture* fx) override {
    b2Body* body = fx->GetBody();
    if (body == self_ || !body->IsEnabled()) return true;
    const b2Filter& f = fx->GetFilterData();
    if (!(f.categoryBits & kHarmful) || !(f.maskBits & category::COPTER)) return true;
    if (zx::Node* sprite = bodySprite(body); sprite && !sprite->isVisible()) return true;
    const b2AABB box = fx->GetAABB(0);
    Obstacle o;
    o.minX = box.lowerBound.x;
    o.minY = box.lowerBound.y;
    o.maxX = box.upperBound.x;
    o.maxY = box.upperBound.y;
    // A spinning rock may turn any way within the next second: its box is
    // every place its outline can reach around its centre.
    if (body->GetAngularVelocity() != 0) {
      const b2Vec2 c = body->GetPosition();
      float r = 0;
      for (float x : {o.minX, o.maxX})
        for (float y : {o.minY, o.maxY}) r = std::max(r, std::hypot(x - c.x, y - c.y));
      o.minX = c.x - r;
      o.maxX = c.x + r;
      o.minY = c.y - r;
      o.maxY = c.y + r;
    }
    const b2Vec2 v = body->GetLinearVelocity();
    o.vx = v.x;
    o.vy = v.y;
    if (f.categoryBits & category::FIELD) o.forgiveness = kFieldForgiveness;
    out_.obstacles.push_back(o);
    return true;
  }

 private:
  b2Body* self_;
  Surroundings& out_;
};

}  // namespace

Autopilot::Autopilot() {
  around_.obstacles.reserve(64);
}

Autopilot::~Autopilot() {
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
    if (!flying_) return;
    w.Key("autopilot");
    w.StartObject();
    w.Key("choice");
    w.String(controlName(decision_.control));
    w.Key("clearance");
    w.Double(std::round(decision_.clearance * 1000.0) / 1000.0);
    w.EndObject();
  });
}

bool Autopilot::observe(GameLayer& field, CopterModel& m, Surroundings& around) {
  around.obstacles.clear();
  Copter* copter = field.copter.get();
  if (!copter || !copter->body || !field.physicsWorld) return false;
  b2Body* body = copter->body;
  const b2Vec2 p = body->GetPosition();
  const b2Vec2 v = body->GetLinearVelocity();
  m.x = p.x;
  m.y = p.y;
  m.vx = v.x;
  m.vy = v.y;
  m.mass = std::max(body->GetMass(), 0.01f);
  m.gravityY = field.physicsWorld->GetGravity().y * body->GetGravityScale();
  m.aspect = copter->aspect;
  m.thrust = copter->thrust;
  m.climbLimit = copter->climbLimit;
  m.maxForwardSpeed = copter->maxForwardSpeed;
  // The copter's size as its outline stands now, around its centre.
  float hw = 0.1f, hh = 0.1f;
  for (b2Fixture* fx = body->GetFixtureList(); fx; fx = fx->GetNext()) {
    const b2AABB box = fx->GetAABB(0);
    hw = std::max({hw, p.x - box.lowerBound.x, box.upperBound.x - p.x});
    hh = std::max({hh, p.y - box.lowerBound.y, box.upperBound.y - p.y});
  }
  m.halfWidth = hw;
  m.halfHeight = hh;

  const float ptm = field.ptm > 0 ? field.ptm : 1;
  around.floorY = -1e9f;  // the ground pieces are bodies like the rocks
  around.ceilingY = (field.origin.y + kCeilingScreens * field.visibleSize.height) / ptm;

  const float horizon = FlightPlanner::kStep * FlightPlanner::kSteps;
  const float reach = horizon * (std::max(m.vx, m.maxForwardSpeed) + kFastestOncoming);
  b2AABB region;
  region.lowerBound = b2Vec2(m.x - hw - kLookMargin, m.y - 1000.0f);
  region.upperBound = b2Vec2(m.x + hw + reach + kLookMargin, m.y + 1000.0f);
  Collector collect(body, around);
  field.physicsWorld->QueryAABB(&collect, region);
  return true;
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
  if (!observe(*field, model, around_)) return;
  decision_ = planner_.decide(model, around_, held_);
  flying_ = true;
  hold(decision_.control);
}

}  // namespace autopilot
