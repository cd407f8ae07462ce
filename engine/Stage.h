// Where a scene's nodes keep their running actions, update() calls and
// timers. The director owns the stage the game steps each frame and hands it
// to every scene it runs; a node reaches it through its scene, so a node
// needs no global to start an action or a timer.
//
// A node that is in no staged scene (made and set up before it is added, or
// taken out without cleanup) keeps what it starts on a stage of its own,
// which nothing steps; joining a staged scene hands all of it over. Every
// action, update and timer carries the number it got when it was started
// (one count for all stages), and a stage keeps its lists in that order, so
// work handed over steps exactly where it would have, had the node been on
// the stage from the start: in start order, and within a frame's step only
// when it was started before that step began.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/Scheduler.h"

namespace zx {

class Scene;

class Stage {
 public:
  explicit Stage(size_t actionRoom = 512) : actions(actionRoom) {}
  // A stage that goes before its scenes takes them off first, so no node is
  // left pointing at it.
  ~Stage();
  Stage(const Stage&) = delete;
  Stage& operator=(const Stage&) = delete;

  ActionManager actions;
  Scheduler scheduler;

  // Takes everything `from` holds for `target` (nothing is stopped or restarted).
  void adoptFrom(Stage& from, const Node* target) {
    actions.adoptFrom(from.actions, target);
    scheduler.adoptFrom(from.scheduler, target);
  }
  // Drops the target's entries without stopping them (the target is going).
  void forget(Node* target) {
    actions.forgetTarget(target);
    scheduler.unscheduleAllForTarget(target);
  }
  bool holds(const Node* target) const { return actions.holds(target) || scheduler.holds(target); }

 private:
  friend class Scene;
  std::vector<Scene*> scenes_;  // the scenes set on it (Scene::setStage)
};

// The number the next action, update or timer starts with: one count for the
// whole process, so start order holds between stages. It says only which of
// two came first, so it never needs a reset.
uint64_t nextStartNumber();
// The number the last one started with.
uint64_t lastStartNumber();

}  // namespace zx
