/*
 * Keeps the running actions in one list, in start order, and steps them from update. During a step
 * nothing is erased: a removal only marks its entry, and the outermost update sweeps marked
 * entries out at its end. Outside a step they are erased at once. Lookups and counts therefore
 * skip marked entries.
 */
#include "engine/ActionManager.h"

#include <algorithm>

#include "engine/Node.h"

namespace zx {

void ActionManager::addAction(const Ptr<Action>& action, Node* target) {
  if (!action || !target) return;
  for (const Entry& e : entries_)
    if (e.action == action && !e.removed) return;  // already running
  entries_.push_back({action, target, false});
  // Listed before it starts, so a start hook that looks the action up or removes it finds the
  // entry.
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
  const size_t count = entries_.size();  // actions started during the step begin next frame
  for (size_t i = 0; i < count; ++i) {
    // Test this before touching the target: forgetTarget may have marked the entry of a node that
    // no longer exists.
    if (entries_[i].removed) continue;
    Node* target = entries_[i].target;
    if (!target->isRunning() || target->isPaused()) continue;
    // Hold both: the step may remove the node (RemoveSelf) or stop the action.
    Ptr<Node> keepNode = target->weak_from_this().lock();
    Ptr<Action> action = entries_[i].action;
    action->step(dt);
    // The step removed it, and that removal already settled whether stop() runs.
    if (entries_[i].removed) continue;
    if (action->isDone()) {
      // Marked first, so a stop hook that removes its own action does not stop it twice.
      entries_[i].removed = true;
      action->stop();
    }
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
