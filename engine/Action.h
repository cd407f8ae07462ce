// Timed actions. An action is started on a target node (Node::runAction) and
// stepped once per frame by the ActionManager with the frame's dt. Interval
// actions map elapsed/duration to [0, 1]; the last step always lands on 1
// exactly, so a 1.5 s move ends exactly on its target.
//
// Order of one frame (see Director): input, then actions (in the order they
// were started), then node updates, then timers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Geometry.h"
#include "engine/Ptr.h"

namespace zx {

class Node;
class Sprite;

class Action {
 public:
  virtual ~Action() = default;
  virtual void startWithTarget(Node* target) { target_ = target; }
  virtual void stop() { target_ = nullptr; }
  virtual bool isDone() const = 0;
  virtual void step(float dt) = 0;
  virtual Ptr<Action> clone() const = 0;
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  Node* getTarget() const { return target_; }

 protected:
  Node* target_ = nullptr;
  int tag_ = -1;
};

// Has a duration; update(t) receives progress t in [0, 1].
class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  void startWithTarget(Node* target) override;
  bool isDone() const override;
  void step(float dt) override;
  virtual void update(float t) = 0;
  float elapsed() const { return elapsed_; }

 protected:
  explicit FiniteTimeAction(float duration) : duration_(duration) {}
  float duration_;
  float elapsed_ = 0;
  bool firstTick_ = true;
};

class MoveBy : public FiniteTimeAction {
 public:
  static Ptr<MoveBy> create(float duration, Vec2 delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Ptr<Action> clone() const override;
  MoveBy(float d, Vec2 delta) : FiniteTimeAction(d), delta_(delta) {}

 protected:
  // Where the move puts the node at progress t (MoveTo lands on its end exactly).
  virtual Vec2 positionAt(float t) const;
  Vec2 delta_, start_;
  Vec2 lastGoal_;  // where this move alone had put the node by its last frame
};

class MoveTo : public MoveBy {
 public:
  static Ptr<MoveTo> create(float duration, Vec2 position);
  void startWithTarget(Node* target) override;
  Ptr<Action> clone() const override;
  MoveTo(float d, Vec2 p) : MoveBy(d, Vec2()), end_(p) {}

 protected:
  Vec2 positionAt(float t) const override;

 private:
  Vec2 end_;
};

class RotateBy : public FiniteTimeAction {
 public:
  static Ptr<RotateBy> create(float duration, float deltaDegrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Ptr<Action> clone() const override;
  RotateBy(float d, float delta) : FiniteTimeAction(d), delta_(delta) {}

 private:
  float delta_, start_ = 0;
  float lastGoal_ = 0;  // the angle this turn alone had reached by its last frame
};

// Turns the shorter way round to the absolute angle.
class RotateTo : public FiniteTimeAction {
 public:
  static Ptr<RotateTo> create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Ptr<Action> clone() const override;
  RotateTo(float d, float angle) : FiniteTimeAction(d), end_(angle) {}

 private:
  float end_, start_ = 0, delta_ = 0;
};

class ScaleTo : public FiniteTimeAction {
 public:
  static Ptr<ScaleTo> create(float duration, float s);
  static Ptr<ScaleTo> create(float duration, float sx, float sy);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Ptr<Action> clone() const override;
  ScaleTo(float d, float sx, float sy) : FiniteTimeAction(d), endX_(sx), endY_(sy) {}

 protected:
  float endX_, endY_, startX_ = 1, startY_ = 1;
};

// Multiplies the scale at start by the factor.
class ScaleBy : public ScaleTo {
 public:
  static Ptr<ScaleBy> create(float duration, float s);
  static Ptr<ScaleBy> create(float duration, float sx, float sy);
  void startWithTarget(Node* target) override;
  Ptr<Action> clone() const override;
  ScaleBy(float d, float sx, float sy) : ScaleTo(d, sx, sy), byX_(sx), byY_(sy) {}

 private:
  float byX_, byY_;
};

class FadeTo : public FiniteTimeAction {
 public:
  static Ptr<FadeTo> create(float duration, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  Ptr<Action> clone() const override;
  FadeTo(float d, uint8_t o) : FiniteTimeAction(d), end_(o) {}

 private:
  uint8_t end_, start_ = 255;
};

class FadeOut : public FadeTo {
 public:
  static Ptr<FadeOut> create(float duration);
  Ptr<Action> clone() const override;
  explicit FadeOut(float d) : FadeTo(d, 0) {}
};

class FadeIn : public FadeTo {
 public:
  static Ptr<FadeIn> create(float duration);
  Ptr<Action> clone() const override;
  explicit FadeIn(float d) : FadeTo(d, 255) {}
};

class DelayTime : public FiniteTimeAction {
 public:
  static Ptr<DelayTime> create(float duration);
  void update(float) override {}
  Ptr<Action> clone() const override;
  explicit DelayTime(float d) : FiniteTimeAction(d) {}
};

// Zero-duration actions.
class CallFunc : public FiniteTimeAction {
 public:
  static Ptr<CallFunc> create(std::function<void()> fn);
  void startWithTarget(Node* target) override;  // re-arms it for the next round of a loop
  void update(float t) override;
  Ptr<Action> clone() const override;
  explicit CallFunc(std::function<void()> fn) : FiniteTimeAction(0), fn_(std::move(fn)) {}

 private:
  std::function<void()> fn_;
  bool called_ = false;
};

// Removes the target from its parent (with cleanup).
class RemoveSelf : public FiniteTimeAction {
 public:
  static Ptr<RemoveSelf> create();
  void update(float t) override;
  Ptr<Action> clone() const override;
  RemoveSelf() : FiniteTimeAction(0) {}
};

// Shows the frames of an animation on the target sprite.
class Animate : public FiniteTimeAction {
 public:
  static Ptr<Animate> create(const Ptr<Animation>& animation);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Ptr<Action> clone() const override;
  explicit Animate(const Ptr<Animation>& a);

 private:
  Ptr<Animation> animation_;
  Ptr<SpriteFrame> original_;
  Sprite* sprite_ = nullptr;  // the target as a sprite, looked up once per start
  int lastIndex_ = -1;
};

// Runs its actions one after the other; leftover time carries over.
class Sequence : public FiniteTimeAction {
 public:
  static Ptr<Sequence> create(std::vector<Ptr<FiniteTimeAction>> actions);
  template <class... A>
  static Ptr<Sequence> create(Ptr<A>... actions) {
    return create(std::vector<Ptr<FiniteTimeAction>>{actions...});
  }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Ptr<Action> clone() const override;
  explicit Sequence(std::vector<Ptr<FiniteTimeAction>> a);

 private:
  std::vector<Ptr<FiniteTimeAction>> actions_;
  std::vector<float> ends_;  // cumulative end times
  int current_ = -1;
};

// Runs several actions side by side; lasts as long as the longest.
class Spawn : public FiniteTimeAction {
 public:
  static Ptr<Spawn> create(std::vector<Ptr<FiniteTimeAction>> actions);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Ptr<Action> clone() const override;
  explicit Spawn(std::vector<Ptr<FiniteTimeAction>> a);

 private:
  std::vector<Ptr<FiniteTimeAction>> actions_;
  std::vector<bool> finished_;
};

class Repeat : public FiniteTimeAction {
 public:
  static Ptr<Repeat> create(const Ptr<FiniteTimeAction>& action, unsigned times);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Ptr<Action> clone() const override;
  Repeat(const Ptr<FiniteTimeAction>& a, unsigned times);

 private:
  Ptr<FiniteTimeAction> inner_;
  unsigned times_, done_ = 0;
};

class RepeatForever : public Action {
 public:
  static Ptr<RepeatForever> create(const Ptr<FiniteTimeAction>& action);
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  void stop() override;
  bool isDone() const override { return false; }
  Ptr<Action> clone() const override;
  explicit RepeatForever(const Ptr<FiniteTimeAction>& a) : inner_(a) {}

 private:
  Ptr<FiniteTimeAction> inner_;
};

// Overshoots and settles: the back-out curve.
class EaseBackOut : public FiniteTimeAction {
 public:
  static Ptr<EaseBackOut> create(const Ptr<FiniteTimeAction>& action);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Ptr<Action> clone() const override;
  explicit EaseBackOut(const Ptr<FiniteTimeAction>& a);

 private:
  Ptr<FiniteTimeAction> inner_;
};

}  // namespace zx
