// Per-frame work: node update() calls, then named timers (every frame, with an
// interval, or once after a delay), each in the order scheduled (by start
// number, see Stage.h, so work handed over from another stage keeps its place). An interval
// timer fires at most once per frame and keeps the remainder. Cancelling any
// entry, also from inside its own callback, takes effect at once.
// Timing: an entry scheduled earlier in the frame (input, actions) already
// counts this frame's dt; one scheduled from inside this step starts with the
// next frame. A one-shot of delay d fires on the frame where the summed dt
// reaches d (5 s = frame 300 at 60 fps); time of paused or non-running
// targets does not count.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zx {

class Node;

class Scheduler {
 public:
  void scheduleUpdate(Node* target);
  void unscheduleUpdate(Node* target);
  bool isUpdateScheduled(const Node* target) const;
  // interval 0: every frame. repeatForever false: once, after `interval`.
  void schedule(std::function<void(float)> fn, Node* target, const std::string& key, float interval,
                bool repeatForever);
  void unschedule(const std::string& key, Node* target);
  bool isScheduled(const std::string& key, const Node* target) const;
  void unscheduleAllForTarget(Node* target);
  // Moves the target's update and timers from `from` into this scheduler,
  // each at its place in start order, with the time they have counted.
  void adoptFrom(Scheduler& from, const Node* target);
  bool holds(const Node* target) const;
  void update(float dt);
  size_t timerCount() const;
  void clear();

 private:
  struct Update {
    Node* target;
    uint64_t order;  // start number; the list is sorted by it
    bool removed = false;
  };
  struct Timer {
    std::function<void(float)> fn;
    Node* target;
    std::string key;
    float interval;
    bool repeat;
    uint64_t order = 0;  // start number; the list is sorted by it
    float elapsed = 0;
    bool removed = false;
  };
  std::vector<Update> updates_;
  std::vector<Timer> timers_;
  bool stepping_ = false;
};

}  // namespace zx
