#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Node.h"

namespace zx {

namespace {
// Float sums of 1/60 drift by a few ulps; a timer due within this is due now.
constexpr float kTimeEpsilon = 1e-4f;

bool targetActive(const Node* n) {
  return !n || (n->isRunning() && !n->isPaused());
}

// Keeps the target alive while its callback runs, so a callback that removes
// its own node finishes on a live object.
Ptr<Node> holdTarget(Node* n) {
  return n ? n->weak_from_this().lock() : nullptr;
}
}  // namespace

void Scheduler::scheduleUpdate(Node* target) {
  if (!target || isUpdateScheduled(target)) return;
  updates_.push_back(target);
  updateRemoved_.push_back(false);
}

void Scheduler::unscheduleUpdate(Node* target) {
  for (size_t i = 0; i < updates_.size(); ++i) {
    if (updates_[i] != target || updateRemoved_[i]) continue;
    if (stepping_) {
      updateRemoved_[i] = true;
    } else {
      updates_.erase(updates_.begin() + long(i));
      updateRemoved_.erase(updateRemoved_.begin() + long(i));
    }
    return;
  }
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
  for (size_t i = 0; i < updates_.size(); ++i)
    if (updates_[i] == target && !updateRemoved_[i]) return true;
  return false;
}

void Scheduler::schedule(std::function<void(float)> fn, Node* target, const std::string& key, float interval,
                         bool repeatForever) {
  if (!fn) return;
  unschedule(key, target);  // the same key replaces the old timer
  Timer t;
  t.fn = std::move(fn);
  t.target = target;
  t.key = key;
  t.interval = std::max(0.0f, interval);
  t.repeat = repeatForever;
  timers_.push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, Node* target) {
  for (size_t i = 0; i < timers_.size(); ++i) {
    Timer& t = timers_[i];
    if (t.removed || t.target != target || t.key != key) continue;
    if (stepping_) {
      t.removed = true;
    } else {
      timers_.erase(timers_.begin() + long(i));
    }
    return;
  }
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
  for (const Timer& t : timers_)
    if (!t.removed && t.target == target && t.key == key) return true;
  return false;
}

void Scheduler::unscheduleAllForTarget(Node* target) {
  unscheduleUpdate(target);
  for (size_t i = timers_.size(); i-- > 0;) {
    if (timers_[i].target != target) continue;
    if (stepping_)
      timers_[i].removed = true;
    else
      timers_.erase(timers_.begin() + long(i));
  }
}

void Scheduler::update(float dt) {
  const bool outer = !stepping_;
  stepping_ = true;
  // Entries added during this step wait for the next frame.
  const size_t updateCount = updates_.size();
  for (size_t i = 0; i < updateCount; ++i) {
    if (updateRemoved_[i]) continue;
    Node* n = updates_[i];
    if (!targetActive(n)) continue;
    Ptr<Node> keep = holdTarget(n);
    n->update(dt);
  }

  const size_t timerCount = timers_.size();
  for (size_t i = 0; i < timerCount; ++i) {
    if (timers_[i].removed || !targetActive(timers_[i].target)) continue;
    Timer& t = timers_[i];
    t.elapsed += dt;
    float passed;
    if (t.interval <= 0 && t.repeat) {
      passed = dt;
      t.elapsed = 0;
    } else {
      if (t.elapsed + kTimeEpsilon < t.interval) continue;
      passed = t.elapsed;
      if (t.repeat) {
        // At most one call a frame; the remainder counts towards the next.
        t.elapsed = std::min(t.elapsed - t.interval, t.interval);
        if (t.elapsed < 0) t.elapsed = 0;
      } else {
        t.removed = true;
      }
    }
    Ptr<Node> keep = holdTarget(t.target);
    // Copy: the callback may cancel or replace its own timer, and the vector
    // may grow, which would move `t`.
    std::function<void(float)> fn = t.fn;
    fn(passed);
  }

  if (outer) {
    stepping_ = false;
    for (size_t i = updates_.size(); i-- > 0;) {
      if (!updateRemoved_[i]) continue;
      updates_.erase(updates_.begin() + long(i));
      updateRemoved_.erase(updateRemoved_.begin() + long(i));
    }
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.removed; }),
                  timers_.end());
  }
}

size_t Scheduler::timerCount() const {
  size_t n = 0;
  for (const Timer& t : timers_)
    if (!t.removed) ++n;
  return n;
}

void Scheduler::clear() {
  if (stepping_) {
    for (size_t i = 0; i < updateRemoved_.size(); ++i) updateRemoved_[i] = true;
    for (Timer& t : timers_) t.removed = true;
    return;
  }
  updates_.clear();
  updateRemoved_.clear();
  timers_.clear();
}

}  // namespace zx
