#include "engine/Scheduler.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Stage.h"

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

// Where the entry numbered `order` stands in a list sorted by start number,
// or would stand; `hint` is tried first.
template <class T>
size_t findOrder(const std::vector<T>& list, uint64_t order, size_t hint) {
  if (hint < list.size() && list[hint].order == order) return hint;
  if (list.empty() || list.back().order < order) return list.size();
  return size_t(
      std::lower_bound(list.begin(), list.end(), order, [](const T& e, uint64_t o) { return e.order < o; }) -
      list.begin());
}

// Moves the target's live entries of `from` into `to`, each at its place.
template <class T>
void moveEntries(std::vector<T>& from, std::vector<T>& to, const Node* target) {
  for (size_t i = 0; i < from.size();) {
    if (from[i].target != target || from[i].removed) {
      ++i;
      continue;
    }
    const size_t at = findOrder(to, from[i].order, to.size());
    to.insert(to.begin() + long(at), std::move(from[i]));
    // Erased even mid-step: the step finds its place by start number.
    from.erase(from.begin() + long(i));
  }
}
}  // namespace

void Scheduler::scheduleUpdate(Node* target) {
  if (!target || isUpdateScheduled(target)) return;
  updates_.push_back({target, nextStartNumber(), false});
}

void Scheduler::unscheduleUpdate(Node* target) {
  for (size_t i = 0; i < updates_.size(); ++i) {
    if (updates_[i].target != target || updates_[i].removed) continue;
    if (stepping_)
      updates_[i].removed = true;
    else
      updates_.erase(updates_.begin() + long(i));
    return;
  }
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
  for (const Update& u : updates_)
    if (u.target == target && !u.removed) return true;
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
  t.order = nextStartNumber();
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

void Scheduler::adoptFrom(Scheduler& from, const Node* target) {
  if (&from == this) return;
  moveEntries(from.updates_, updates_, target);
  moveEntries(from.timers_, timers_, target);
}

bool Scheduler::holds(const Node* target) const {
  if (isUpdateScheduled(target)) return true;
  for (const Timer& t : timers_)
    if (!t.removed && t.target == target) return true;
  return false;
}

void Scheduler::update(float dt) {
  const bool outer = !stepping_;
  stepping_ = true;
  // Entries added during this step wait for the next frame (timers scheduled
  // by an update() call still count this frame). The lists may change under
  // each call, so each entry is found again by its start number.
  uint64_t begun = lastStartNumber();
  for (size_t i = 0; i < updates_.size() && updates_[i].order <= begun;) {
    Node* n = updates_[i].target;
    if (updates_[i].removed || !targetActive(n)) {
      ++i;
      continue;
    }
    const uint64_t order = updates_[i].order;
    Ptr<Node> keep = holdTarget(n);
    n->update(dt);
    i = findOrder(updates_, order, i);
    if (i < updates_.size() && updates_[i].order == order) ++i;
  }

  begun = lastStartNumber();
  for (size_t i = 0; i < timers_.size() && timers_[i].order <= begun;) {
    if (timers_[i].removed || !targetActive(timers_[i].target)) {
      ++i;
      continue;
    }
    Timer& t = timers_[i];
    const uint64_t order = t.order;
    t.elapsed += dt;
    float passed;
    if (t.interval <= 0 && t.repeat) {
      passed = dt;
      t.elapsed = 0;
    } else {
      if (t.elapsed + kTimeEpsilon < t.interval) {
        ++i;
        continue;
      }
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
    i = findOrder(timers_, order, i);
    if (i < timers_.size() && timers_[i].order == order) ++i;
  }

  if (outer) {
    stepping_ = false;
    updates_.erase(
        std::remove_if(updates_.begin(), updates_.end(), [](const Update& u) { return u.removed; }),
        updates_.end());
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
    for (Update& u : updates_) u.removed = true;
    for (Timer& t : timers_) t.removed = true;
    return;
  }
  updates_.clear();
  timers_.clear();
}

}  // namespace zx
