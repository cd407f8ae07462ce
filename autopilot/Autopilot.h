// The autopilot: flies every run of the session as a player would. Each frame
// it looks at the play field (the copter, everything that hurts within the
// next second of flight, the ground and the height limit), asks the planner
// for a control and presses the matching flight key through the engine's
// input queue, exactly as a keyboard would. After a crash it waits for the
// results panel and taps retry. Anything that is not flight it waits out.
#pragma once

#include <cstdint>

#include "autopilot/FlightPlanner.h"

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

  // Runs `tick` after every frame and adds the "autopilot" trace entry.
  void install();
  // One frame's look and decision.
  void tick();

  // What the play field shows now, as the planner reads it.
  static bool observe(GameLayer& field, CopterModel& copter, Surroundings& around);

  bool flying() const { return flying_; }
  const Decision& lastDecision() const { return decision_; }

 private:
  void hold(Control c);
  void tapRetry(GameOverLayer& panel);

  FlightPlanner planner_;
  Surroundings around_;
  Decision decision_;
  Control held_ = Control::LET_GO;
  bool flying_ = false;
  int framesSinceRunEnd_ = 0;
};

}  // namespace autopilot
