// Owns running actions and steps them once per frame, in the order they were
// started (by start number, see Stage.h). Actions of a paused or non-running
// target do not step. Stopping, adding or handing over actions from inside a
// step is safe; finished actions are removed after their last step. An action
// started from inside the step makes its first step next frame; one started
// earlier (input) steps this frame. The first step already advances by dt, so
// 90 steps of 1/60 s finish 1.5 s.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Action.h"

namespace zx {

class ActionManager {
 public:
  // Room for a busy scene's actions, so starting and stopping them in flight
  // does not grow the lists.
  explicit ActionManager(size_t room = 512) {
    entries_.reserve(room);
    stoppedScratch_.reserve(room / 16);
  }
  void addAction(const Ptr<Action>& action, Node* target);
  void removeAction(Action* action);
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsFromTarget(Node* target);
  Action* getActionByTag(int tag, const Node* target) const;
  int numberOfRunningActionsInTarget(const Node* target) const;
  // Drops the target's actions without stopping them (the target is being
  // destroyed and must not be touched any more).
  void forgetTarget(const Node* target);
  // Moves the target's running actions from `from` into this manager, each
  // at its place in start order, neither stopped nor restarted.
  void adoptFrom(ActionManager& from, const Node* target);
  bool holds(const Node* target) const;
  void clear();
  void update(float dt);
  size_t size() const;

 private:
  struct Entry {
    Ptr<Action> action;
    Node* target;
    uint64_t order;  // start number; the list is sorted by it
    bool removed = false;
  };
  // Where the entry numbered `order` stands, or would stand; `hint` first.
  size_t find(uint64_t order, size_t hint) const;
  std::vector<Entry> entries_;
  // Room for the actions removeAllActionsFromTarget stops, kept between calls.
  std::vector<Ptr<Action>> stoppedScratch_;
  bool stepping_ = false;
};

}  // namespace zx
