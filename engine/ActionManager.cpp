#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Stage.h"

namespace zx {

void ActionManager::addAction(const Ptr<Action>& action, Node* target) {
  if (!action || !target) return;
  for (const Entry& e : entries_)
    if (e.action == action && !e.removed) return;  // already running
  entries_.push_back({action, target, nextStartNumber(), false});
  action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].action.get() != action || entries_[i].removed) continue;
    // The list may hold the last reference; this one keeps the action alive until stop() returns.
    Ptr<Action> keep = entries_[i].action;
    if (stepping_)
      entries_[i].removed = true;
    else
      entries_.erase(entries_.begin() + long(i));
    keep->stop();
    return;
  }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  for (const Entry& e : entries_) {
    if (!e.removed && e.target == target && e.action->getTag() == tag) {
      removeAction(e.action.get());
      // Leave at once: the call may have erased from the vector this loop walks.
      return;
    }
  }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  // Borrows the kept room; a stop hook that comes back here finds it taken
  // and uses its own.
  std::vector<Ptr<Action>> stopped;
  stopped.swap(stoppedScratch_);
  // Backwards, so an erase shifts only entries already visited; reading the result in reverse
  // below stops them in start order.
  for (size_t i = entries_.size(); i-- > 0;) {
    if (entries_[i].target != target || entries_[i].removed) continue;
    stopped.push_back(entries_[i].action);
    if (stepping_)
      entries_[i].removed = true;
    else
      entries_.erase(entries_.begin() + long(i));
  }
  // Stop after unlinking: a stop hook (an animation restoring its frame) must
  // not see half-removed state.
  for (auto it = stopped.rbegin(); it != stopped.rend(); ++it) (*it)->stop();
  stopped.clear();
  if (stopped.capacity() > stoppedScratch_.capacity()) stopped.swap(stoppedScratch_);
}

void ActionManager::forgetTarget(const Node* target) {
  for (size_t i = entries_.size(); i-- > 0;) {
    if (entries_[i].target != target) continue;
    if (stepping_)
      entries_[i].removed = true;
    else
      entries_.erase(entries_.begin() + long(i));
  }
}

void ActionManager::adoptFrom(ActionManager& from, const Node* target) {
  if (&from == this) return;
  for (size_t i = 0; i < from.entries_.size();) {
    Entry& e = from.entries_[i];
    if (e.target != target || e.removed) {
      ++i;
      continue;
    }
    const size_t at = find(e.order, entries_.size());
    entries_.insert(entries_.begin() + long(at), std::move(e));
    // Erased even mid-step: the step finds its place by start number.
    from.entries_.erase(from.entries_.begin() + long(i));
  }
}

bool ActionManager::holds(const Node* target) const {
  for (const Entry& e : entries_)
    if (!e.removed && e.target == target) return true;
  return false;
}

size_t ActionManager::find(uint64_t order, size_t hint) const {
  if (hint < entries_.size() && entries_[hint].order == order) return hint;
  if (entries_.empty() || entries_.back().order < order) return entries_.size();
  return size_t(std::lower_bound(entries_.begin(), entries_.end(), order,
                                 [](const Entry& e, uint64_t o) { return e.order < o; }) -
                entries_.begin());
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  for (const Entry& e : entries_)
    if (!e.removed && e.target == target && e.action->getTag() == tag) return e.action.get();
  return nullptr;
}

int ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
  int n = 0;
  for (const Entry& e : entries_)
    if (!e.removed && e.target == target) ++n;
  return n;
}

void ActionManager::update(float dt) {
  const bool outer = !stepping_;
  stepping_ = true;
  // Actions started during the step begin next frame. The list may change
  // under each step (actions started, stopped, handed over), so each entry is
  // found again by its start number.
  const uint64_t begun = lastStartNumber();
  size_t i = 0;
  while (i < entries_.size() && entries_[i].order <= begun) {
    Node* target = entries_[i].target;
    if (entries_[i].removed || !target->isRunning() || target->isPaused()) {
      ++i;
      continue;
    }
    // Hold both: the step may remove the node (RemoveSelf) or stop the action.
    Ptr<Node> keepNode = target->weak_from_this().lock();
    Ptr<Action> action = entries_[i].action;
    const uint64_t order = entries_[i].order;
    action->step(dt);
    i = find(order, i);
    if (i == entries_.size() || entries_[i].order != order) continue;  // handed over
    if (!entries_[i].removed && action->isDone()) {
      entries_[i].removed = true;
      action->stop();
    }
    ++i;
  }
  if (outer) {
    stepping_ = false;
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.removed; }),
                   entries_.end());
  }
}

size_t ActionManager::size() const {
  size_t n = 0;
  for (const Entry& e : entries_)
    if (!e.removed) ++n;
  return n;
}

// Unlike the remove calls, this drops the actions without running stop().
void ActionManager::clear() {
  if (stepping_) {
    for (Entry& e : entries_) e.removed = true;
    return;
  }
  entries_.clear();
}

}  // namespace zx
