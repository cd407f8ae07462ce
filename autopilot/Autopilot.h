// The autopilot: flies every run of the session as a player would. Each frame
// it looks at the play field (the copter, everything that hurts within the
// next second of flight, the ground and the height limit), asks the planner
// for a control and presses the matching flight key through the engine's
// input queue, exactly as a keyboard would. After a crash it waits for the
// results panel and taps retry. Anything that is not flight it waits out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "autopilot/FlightPlanner.h"
#include "engine/Director.h"
#include "engine/Input.h"

class GameLayer;
class GameOverLayer;

namespace autopilot {

class Autopilot {
 public:
  // The results panel takes a moment to drop in; retry is tapped this many
  // frames after the run ended, and again as long as it has not started.
  static constexpr int kRetryWaitFrames = 150;

  Autopilot();
  ~Autopilot();
  Autopilot(const Autopilot&) = delete;
  Autopilot& operator=(const Autopilot&) = delete;

  // Runs `tick` after every frame and adds the "autopilot" trace entry;
  // this is then the session's autopilot.
  void install();
  // Adds the "autopilot" trace entry only (the caller runs `tick`).
  void addTraceSource();
  // The installed one, or null.
  static Autopilot* session();
  // One frame's look and decision.
  void tick();

  bool flying() const { return flying_; }
  const Decision& lastDecision() const { return decision_; }

  // Whether an input event being handled now is one this autopilot queued
  // in its last tick (a demo tells its own presses from the player's).
  bool queuedKey(zx::KeyCode key) const;
  bool queuedTouch(int touchId) const;
  static constexpr int kRetryTouchId = 7;

  // A player reads a practice dialog for this many frames before answering.
  static constexpr int kReadingFrames = 20;
  // The key that answers a practice dialog asking for `expected` ("up",
  // "down", "shoot" or "any").
  static zx::KeyCode answerKey(const std::string& expected);

 private:
  void hold(Control c);
  void shoot();
  void tapRetry(GameOverLayer& panel);
  void queue(const zx::InputEvent& e);
  // The practice flight (AutopilotPractice.cpp): each dialog answered with
  // the control it asks for, the course flown with the power-up picked up.
  void practiceTick(GameLayer& field);
  void answerDialog(GameLayer& field);

  FlightPlanner planner_;
  Surroundings around_;
  Decision decision_;
  Control held_ = Control::LET_GO;
  bool flying_ = false;
  int framesSinceRunEnd_ = 0;
  int shots_ = 0;  // shots fired this session (trace)
  int readingFrames_ = 0;
  float cruiseY_ = -1;  // the practice's starting height, metres
  std::vector<zx::InputEvent> queued_;
};

}  // namespace autopilot
