/*
 * Turns the passing of time into changes on a node: step() adds dt to the elapsed time and hands
 * update() a progress value. A simple action reads its start values from the node in
 * startWithTarget() and computes from them in update(), so starting has to come first. Sequence,
 * Spawn, Repeat and EaseBackOut feed their children through update() directly, so the children's
 * own elapsed time stays unused there; RepeatForever steps its child instead and relies on that
 * time. stop() clears target_, and composites compare it with a saved copy after running a child
 * to notice that they were stopped from within.
 */
#include "engine/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace zx {

namespace {
// Elapsed time is a float sum of frame steps; 90 steps of 1/60 may come out a
// hair under 1.5. Within this margin an action counts as finished.
constexpr float kTimeEpsilon = 1e-4f;

// Eased progress can push a fade outside the byte range, and converting such a float to uint8_t is
// undefined, so it is clamped first. A fade from 0 to 255 at progress 1.1 gives 280.5, rounds to
// 281 and returns 255.
uint8_t clampOpacity(float v) {
  v = std::round(v);
  return v <= 0 ? 0 : v >= 255 ? 255 : uint8_t(v);
}
}  // namespace

// --- FiniteTimeAction ------------------------------------------------------

void FiniteTimeAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  firstTick_ = true;
}

// An action of zero duration is done even before its first step, so step it before asking, or its
// update() never runs.
bool FiniteTimeAction::isDone() const {
  return elapsed_ + kTimeEpsilon >= duration_;
}

void FiniteTimeAction::step(float dt) {
  firstTick_ = false;
  elapsed_ += dt;
  float t = 1.0f;
  // The margin is the same as in isDone(), so the step that makes the action done is also the one
  // that sends 1. For 1.5 s, an elapsed time of 1.49995 already counts as the end. A zero duration
  // skips the division and goes straight to 1.
  if (duration_ > 0 && elapsed_ + kTimeEpsilon < duration_) t = std::clamp(elapsed_ / duration_, 0.0f, 1.0f);
  update(t);  // the last step is exactly 1
}

// Progress 1 is the end: values there are set, not computed, so they are
// exact. Eased progress may pass 1 on the way (overshoot) and is computed.

// --- moves -----------------------------------------------------------------

Ptr<MoveBy> MoveBy::create(float duration, Vec2 delta) {
  return std::make_shared<MoveBy>(duration, delta);
}

void MoveBy::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  start_ = lastGoal_ = target->getPosition();
}

Vec2 MoveBy::positionAt(float t) const {
  return start_ + delta_ * t;
}

// Example: a move by 100 in x from 0 last put the node at 50, and something else then pushed it to
// 60. At progress 0.6 the goal is 60, so the node goes to 60 + (60 - 50) = 70 and keeps the push
// of 10.
void MoveBy::update(float t) {
  if (!target_) return;
  const Vec2 goal = positionAt(t);
  const Vec2 current = target_->getPosition();
  // Moves stack: whatever else moved the node (another action, the game)
  // stays, and only this move's own progress since its last frame is added.
  // A node still on this move's own track lands on the goal exactly.
  target_->setPosition(current == lastGoal_ ? goal : current + (goal - lastGoal_));
  // This stores the move's own goal, not the node's real position. With the real position, the
  // next frame would find the node on track and snap it to the goal, losing what others had added.
  lastGoal_ = goal;
}

// A clone takes the constructor's values only, not the start position or progress, so it has to be
// started on a target of its own.
Ptr<Action> MoveBy::clone() const {
  return std::make_shared<MoveBy>(duration_, delta_);
}

Ptr<MoveTo> MoveTo::create(float duration, Vec2 position) {
  return std::make_shared<MoveTo>(duration, position);
}

void MoveTo::startWithTarget(Node* target) {
  MoveBy::startWithTarget(target);
  // The base call must come first because it reads start_. The delta is worked out anew at each
  // start, so a repeated MoveTo sets off from wherever the node is by then.
  delta_ = end_ - start_;
}

// The end is exact for this move alone. If something else shifts the node meanwhile, update()
// still adds that shift on top.
Vec2 MoveTo::positionAt(float t) const {
  return t == 1.0f ? end_ : start_ + delta_ * t;
}

Ptr<Action> MoveTo::clone() const {
  return std::make_shared<MoveTo>(duration_, end_);
}

// --- rotations -------------------------------------------------------------

Ptr<RotateBy> RotateBy::create(float duration, float deltaDegrees) {
  return std::make_shared<RotateBy>(duration, deltaDegrees);
}

void RotateBy::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  start_ = lastGoal_ = target->getRotation();
}

void RotateBy::update(float t) {
  if (!target_) return;
  // Turns stack as moves do: only this turn's own progress is added.
  const float goal = start_ + delta_ * t;
  const float current = target_->getRotation();
  target_->setRotation(current == lastGoal_ ? goal : current + (goal - lastGoal_));
  lastGoal_ = goal;
}

Ptr<Action> RotateBy::clone() const {
  return std::make_shared<RotateBy>(duration_, delta_);
}

Ptr<RotateTo> RotateTo::create(float duration, float degrees) {
  return std::make_shared<RotateTo>(duration, degrees);
}

void RotateTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  start_ = target->getRotation();
  // From 350 to 10 the difference is -340, which becomes +20: the node turns up towards 370 and
  // the last update sets it to 10.
  delta_ = std::remainder(end_ - start_, 360.0f);  // the shorter way, within ±180
}

void RotateTo::update(float t) {
  if (!target_) return;
  // Unlike RotateBy, this writes the absolute angle each time, so turns made by others during the
  // action are overwritten.
  target_->setRotation(t == 1.0f ? end_ : start_ + delta_ * t);
}

Ptr<Action> RotateTo::clone() const {
  return std::make_shared<RotateTo>(duration_, end_);
}

// --- scales ----------------------------------------------------------------

Ptr<ScaleTo> ScaleTo::create(float duration, float s) {
  return std::make_shared<ScaleTo>(duration, s, s);
}
Ptr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
  return std::make_shared<ScaleTo>(duration, sx, sy);
}

void ScaleTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  if (!target_) return;
  if (t == 1.0f)
    target_->setScale(endX_, endY_);
  else
    target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

Ptr<Action> ScaleTo::clone() const {
  return std::make_shared<ScaleTo>(duration_, endX_, endY_);
}

Ptr<ScaleBy> ScaleBy::create(float duration, float s) {
  return std::make_shared<ScaleBy>(duration, s, s);
}
Ptr<ScaleBy> ScaleBy::create(float duration, float sx, float sy) {
  return std::make_shared<ScaleBy>(duration, sx, sy);
}

// The constructor put the bare factors into endX_ and endY_; the real end values exist only from
// here on. Each start multiplies the current scale again, so a factor of 2 repeated twice takes
// scale 1 to 2 and then to 4.
void ScaleBy::startWithTarget(Node* target) {
  ScaleTo::startWithTarget(target);
  endX_ = startX_ * byX_;
  endY_ = startY_ * byY_;
}

// Copies the factors, since after a start endX_ and endY_ hold absolute scales.
Ptr<Action> ScaleBy::clone() const {
  return std::make_shared<ScaleBy>(duration_, byX_, byY_);
}

// --- fades -----------------------------------------------------------------

Ptr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
  return std::make_shared<FadeTo>(duration, opacity);
}

void FadeTo::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  start_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (!target_) return;
  target_->setOpacity(t == 1.0f ? end_ : clampOpacity(float(start_) + (float(end_) - float(start_)) * t));
}

Ptr<Action> FadeTo::clone() const {
  return std::make_shared<FadeTo>(duration_, end_);
}

Ptr<FadeOut> FadeOut::create(float duration) {
  return std::make_shared<FadeOut>(duration);
}
Ptr<Action> FadeOut::clone() const {
  return std::make_shared<FadeOut>(duration_);
}
Ptr<FadeIn> FadeIn::create(float duration) {
  return std::make_shared<FadeIn>(duration);
}
Ptr<Action> FadeIn::clone() const {
  return std::make_shared<FadeIn>(duration_);
}

// --- instant and waiting ---------------------------------------------------

Ptr<DelayTime> DelayTime::create(float duration) {
  return std::make_shared<DelayTime>(duration);
}
Ptr<Action> DelayTime::clone() const {
  return std::make_shared<DelayTime>(duration_);
}

Ptr<CallFunc> CallFunc::create(std::function<void()> fn) {
  return std::make_shared<CallFunc>(std::move(fn));
}

void CallFunc::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  called_ = false;
}

void CallFunc::update(float t) {
  if (t < 1.0f || called_) return;
  // Set before the call, so a nested or later update at progress 1 can't run the callback twice,
  // and no member has to be written after the callback, when this action may be gone.
  called_ = true;
  if (fn_) {
    // The callback may stop this very action and drop the last owner of fn_.
    auto fn = fn_;
    fn();
  }
}

Ptr<Action> CallFunc::clone() const {
  return std::make_shared<CallFunc>(fn_);
}

Ptr<RemoveSelf> RemoveSelf::create() {
  return std::make_shared<RemoveSelf>();
}

void RemoveSelf::update(float t) {
  // Keep this the last statement: removing the node may stop this action, so nothing after it
  // should rely on members.
  if (t >= 1.0f && target_) target_->removeFromParentAndCleanup(true);
}

Ptr<Action> RemoveSelf::clone() const {
  return std::make_shared<RemoveSelf>();
}

// --- frame animation -------------------------------------------------------

Ptr<Animate> Animate::create(const Ptr<Animation>& animation) {
  return std::make_shared<Animate>(animation);
}

Animate::Animate(const Ptr<Animation>& a) : FiniteTimeAction(a ? a->duration() : 0), animation_(a) {}

// Resetting lastIndex_ to -1 makes the first update show a frame even if it is the one shown last
// in the previous round. On a target that is no Sprite, sprite_ is null and the action merely lets
// its time pass.
void Animate::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  lastIndex_ = -1;
  sprite_ = dynamic_cast<Sprite*>(target);
  original_ = sprite_ ? sprite_->getSpriteFrame() : nullptr;
}

void Animate::update(float t) {
  Sprite* sprite = target_ ? sprite_ : nullptr;
  if (!sprite || !animation_ || animation_->frames.empty()) return;
  const int n = int(animation_->frames.size());
  // Frame i is shown from i/n of the way on; the last one stays at the end.
  int index = int(t * float(n) + 1e-4f);
  // With 4 frames, progress 0.5 shows frame 2; progress 1 computes 4, which is clamped to 3.
  index = std::clamp(index, 0, n - 1);
  if (index == lastIndex_) return;
  lastIndex_ = index;
  // A null entry leaves the previous picture up for its share of the time.
  if (animation_->frames[size_t(index)]) sprite->setSpriteFrame(animation_->frames[size_t(index)]);
}

void Animate::stop() {
  if (animation_ && animation_->restoreOriginalFrame && original_ && target_ && sprite_)
    sprite_->setSpriteFrame(original_);
  // Comes after the restore, which needs target_. A second stop() finds target_ null and leaves
  // the sprite alone.
  FiniteTimeAction::stop();
  sprite_ = nullptr;
}

Ptr<Action> Animate::clone() const {
  return std::make_shared<Animate>(animation_);
}

// --- composites ------------------------------------------------------------

namespace {
float totalDuration(const std::vector<Ptr<FiniteTimeAction>>& actions) {
  float d = 0;
  for (const auto& a : actions) d += a->getDuration();
  return d;
}

float longestDuration(const std::vector<Ptr<FiniteTimeAction>>& actions) {
  float d = 0;
  for (const auto& a : actions) d = std::max(d, a->getDuration());
  return d;
}

// Sequence and Spawn filter their lists through this before anything else, which is why the rest
// of their code dereferences children without checks.
std::vector<Ptr<FiniteTimeAction>> withoutNulls(std::vector<Ptr<FiniteTimeAction>> a) {
  a.erase(std::remove(a.begin(), a.end(), nullptr), a.end());
  return a;
}

// The cast is unchecked, so clone() of a finite action must itself return a finite action.
std::vector<Ptr<FiniteTimeAction>> cloneAll(const std::vector<Ptr<FiniteTimeAction>>& actions) {
  std::vector<Ptr<FiniteTimeAction>> out;
  for (const auto& a : actions) out.push_back(std::static_pointer_cast<FiniteTimeAction>(a->clone()));
  return out;
}
}  // namespace

Ptr<Sequence> Sequence::create(std::vector<Ptr<FiniteTimeAction>> actions) {
  return std::make_shared<Sequence>(std::move(actions));
}

// Parts of 1, 0 and 0.5 s give the ends 1, 1 and 1.5; the last end is the whole duration.
Sequence::Sequence(std::vector<Ptr<FiniteTimeAction>> a)
    : FiniteTimeAction(0), actions_(withoutNulls(std::move(a))) {
  duration_ = totalDuration(actions_);
  float end = 0;
  for (const auto& x : actions_) {
    end += x->getDuration();
    ends_.push_back(end);
  }
}

// No part is started here. The first one starts in the first update(), and each later one when its
// predecessor ends, so it reads the node's state as the earlier parts left it.
void Sequence::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  current_ = -1;
}

// One call may finish several parts. With a 0.5 s move, a callback and a 1 s move, time 0.6 ends
// the first move, fires the callback, then starts the second move and gives it progress 0.1.
void Sequence::update(float t) {
  if (!target_) return;
  Node* target = target_;
  // On the last step every remaining part finishes, whatever the round-off.
  const bool final = t >= 1.0f;
  const float time = t * duration_;
  const int n = int(actions_.size());
  while (true) {
    if (current_ < 0) {
      if (n == 0) return;
      current_ = 0;
      actions_[0]->startWithTarget(target);
    }
    if (current_ >= n) return;
    FiniteTimeAction& part = *actions_[size_t(current_)];
    const float start = current_ == 0 ? 0.0f : ends_[size_t(current_ - 1)];
    const float end = ends_[size_t(current_)];
    if (final || time + kTimeEpsilon >= end) {
      part.update(1.0f);
      part.stop();
      // A part may have stopped the whole sequence (a callback stopping its node).
      if (target_ != target) return;
      ++current_;
      if (current_ < n) actions_[size_t(current_)]->startWithTarget(target);
      continue;
    }
    // Leftover time of the finished parts carries into this one.
    const float d = part.getDuration();
    // The margin can end the previous part a hair early, which makes time - start slightly
    // negative; the clamp turns that into 0.
    part.update(d > 0 ? std::clamp((time - start) / d, 0.0f, 1.0f) : 1.0f);
    return;
  }
}

// Only the current part can be running: earlier ones were stopped in update() and later ones never
// started.
void Sequence::stop() {
  if (current_ >= 0 && current_ < int(actions_.size())) actions_[size_t(current_)]->stop();
  FiniteTimeAction::stop();
}

Ptr<Action> Sequence::clone() const {
  return std::make_shared<Sequence>(cloneAll(actions_));
}

Ptr<Spawn> Spawn::create(std::vector<Ptr<FiniteTimeAction>> actions) {
  return std::make_shared<Spawn>(std::move(actions));
}

Spawn::Spawn(std::vector<Ptr<FiniteTimeAction>> a)
    : FiniteTimeAction(0), actions_(withoutNulls(std::move(a))) {
  duration_ = longestDuration(actions_);
  finished_.assign(actions_.size(), false);  // sized now: starting it again allocates nothing
}

// All children start at once and so read the same initial state of the node, unlike the parts of a
// Sequence.
void Spawn::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  finished_.assign(actions_.size(), false);
  for (const auto& a : actions_) a->startWithTarget(target);
}

void Spawn::update(float t) {
  if (!target_) return;
  Node* target = target_;
  const float time = t * duration_;
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (finished_[i]) continue;
    const float d = actions_[i]->getDuration();
    // A child shorter than the longest gets its final update and stop as soon as its own time is
    // up: next to a 2 s child, a 0.5 s one ends at 0.5 s.
    const bool done = t >= 1.0f || time + kTimeEpsilon >= d;
    actions_[i]->update(done ? 1.0f : std::clamp(time / d, 0.0f, 1.0f));
    if (done) {
      finished_[i] = true;
      actions_[i]->stop();
    }
    // When a child's update stopped this Spawn, stop() has already dealt with the remaining
    // children, so they must not be updated.
    if (target_ != target) return;
  }
}

void Spawn::stop() {
  for (size_t i = 0; i < actions_.size(); ++i)
    if (i >= finished_.size() || !finished_[i]) actions_[i]->stop();
  FiniteTimeAction::stop();
}

Ptr<Action> Spawn::clone() const {
  return std::make_shared<Spawn>(cloneAll(actions_));
}

Ptr<Repeat> Repeat::create(const Ptr<FiniteTimeAction>& action, unsigned times) {
  return std::make_shared<Repeat>(action, times);
}

Repeat::Repeat(const Ptr<FiniteTimeAction>& a, unsigned times)
    : FiniteTimeAction(a ? a->getDuration() * float(times) : 0), inner_(a), times_(times) {}

void Repeat::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  done_ = 0;
  if (inner_ && times_ > 0) inner_->startWithTarget(target);
}

void Repeat::update(float t) {
  if (!target_ || !inner_ || times_ == 0 || done_ >= times_) return;
  Node* target = target_;
  const bool final = t >= 1.0f;
  const float rounds = final ? float(times_) : t * float(times_);
  // Finish every round that is over, then show progress in the current one.
  while (done_ < times_ && (final || float(done_ + 1) <= rounds + 1e-5f)) {
    inner_->update(1.0f);
    inner_->stop();
    if (target_ != target) return;
    ++done_;
    if (done_ < times_) inner_->startWithTarget(target);
  }
  if (done_ < times_) inner_->update(std::clamp(rounds - float(done_), 0.0f, 1.0f));
}

void Repeat::stop() {
  // Once all rounds are done the child has already been stopped, and with zero rounds it was never
  // started.
  if (inner_ && done_ < times_) inner_->stop();
  FiniteTimeAction::stop();
}

Ptr<Action> Repeat::clone() const {
  return std::make_shared<Repeat>(
      inner_ ? std::static_pointer_cast<FiniteTimeAction>(inner_->clone()) : nullptr, times_);
}

Ptr<RepeatForever> RepeatForever::create(const Ptr<FiniteTimeAction>& action) {
  return std::make_shared<RepeatForever>(action);
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  if (inner_) inner_->startWithTarget(target);
}

// Restarts the child at most once per call. If the leftover exceeds a whole round, the excess
// stays in the child's elapsed time and carries into the next call.
void RepeatForever::step(float dt) {
  if (!target_ || !inner_) return;
  Node* target = target_;
  inner_->step(dt);
  if (target_ != target || !inner_->isDone()) return;
  // Start the next round and give it the time left over from this one, so a
  // loop keeps its rhythm instead of losing a little every round.
  const float leftover = std::max(0.0f, inner_->elapsed() - inner_->getDuration());
  // The leftover had to be read before this restart, which sets the child's elapsed time back to
  // 0. A 1 s round that reached 1.03 s begins the next one at 0.03.
  inner_->stop();
  inner_->startWithTarget(target);
  // A child of zero duration gets no extra step, so it runs once per call.
  if (inner_->getDuration() > 0 && leftover > 0) inner_->step(leftover);
}

void RepeatForever::stop() {
  if (inner_) inner_->stop();
  Action::stop();
}

Ptr<Action> RepeatForever::clone() const {
  return std::make_shared<RepeatForever>(inner_ ? std::static_pointer_cast<FiniteTimeAction>(inner_->clone())
                                                : nullptr);
}

Ptr<EaseBackOut> EaseBackOut::create(const Ptr<FiniteTimeAction>& action) {
  return std::make_shared<EaseBackOut>(action);
}

EaseBackOut::EaseBackOut(const Ptr<FiniteTimeAction>& a)
    : FiniteTimeAction(a ? a->getDuration() : 0), inner_(a) {}

void EaseBackOut::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  if (inner_) inner_->startWithTarget(target);
}

void EaseBackOut::update(float t) {
  if (!inner_) return;
  if (t >= 1.0f) {
    inner_->update(1.0f);
    return;
  }
  constexpr float s = 1.70158f;  // about 10 % overshoot
  const float u = t - 1.0f;
  // The curve runs from 0 at t = 0 to 1 at t = 1 and rises above 1 in between: t = 0.5 gives u =
  // -0.5 and a result of about 1.088, so a move is then nearly 9 % past its end.
  inner_->update(u * u * ((s + 1.0f) * u + s) + 1.0f);
}

void EaseBackOut::stop() {
  if (inner_) inner_->stop();
  FiniteTimeAction::stop();
}

Ptr<Action> EaseBackOut::clone() const {
  return std::make_shared<EaseBackOut>(inner_ ? std::static_pointer_cast<FiniteTimeAction>(inner_->clone())
                                              : nullptr);
}

}  // namespace zx
