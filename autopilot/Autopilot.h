// The autopilot: flies every run of the session as a player would. Each frame
// it looks at the play field (the copter, everything that hurts within the
// next second of flight, the ground and the height limit), asks the planner
// for a control and presses the matching flight key through the engine's
// input queue, exactly as a keyboard would. After a crash it waits for the
// results panel and taps retry. Anything that is not flight it waits out.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/Trace.h"
#include "autopilot/FlightPlanner.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Random.h"

class GameLayer;
class GameOverLayer;

namespace autopilot {

// How well the autopilot flies, modelled on people: how long a change of the
// field takes to reach the thumb, how far ahead the eye reads the field, and
// how often a press comes late or is the wrong one. The expert is the planner
// itself: it sees all it can, at once, and never slips.
struct Skill {
  const char* name = "expert";
  // Frames (1/60 s) between the field changing and the press that answers it.
  int reactionFrames = 0;
  // Seconds of flight ahead that the player takes in; 0: all the planner sees.
  float lookAheadSeconds = 0;
  // The chance that a change of control comes later still, by up to this many
  // frames more.
  float lateChance = 0;
  int mostLateFrames = 0;
  // Wrong presses (a control the field does not call for) per second of
  // flight, each held this many frames.
  float slipsPerSecond = 0;
  int slipFrames = 0;
  // How far over the ground (in view heights) the copter's underside is
  // kept: a player does not skim the ground rocks, which only show as the
  // view drops to them.
  float groundShyness = 0;
};

// "expert", "good" or "casual"; nullopt for any other name.
std::optional<Skill> skillNamed(const std::string& name);

class Autopilot {
 public:
  // The results panel takes a moment to drop in; retry is tapped this many
  // frames after the run ended, and again as long as it has not started.
  static constexpr int kRetryWaitFrames = 150;

  explicit Autopilot(const Skill& skill = Skill{});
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

  // The choice of the frame, for the trace (nothing while it does not fly).
  void writeTrace(Trace::Writer& w) const;

 private:
  void hold(Control c);
  void shoot();
  void tapRetry(GameOverLayer& panel);
  void queue(const zx::InputEvent& e);
  // What the player takes in: only what lies within the skill's look-ahead,
  // and the ground as higher than it is by the skill's shyness of it.
  void narrowView(const GameLayer& field, const CopterModel& model);
  // The skill between the planner and the thumb: the answer of
  // `reactionFrames` ago, pressed late or wrong now and then; the shot as
  // planned that long ago (called after `skilled` of the same frame).
  Control skilled(Control planned);
  bool skilledShot(bool planned);
  bool flawless() const;
  // The practice flight (AutopilotPractice.cpp): each dialog answered with
  // the control it asks for, the course flown with the power-up picked up.
  void practiceTick(GameLayer& field);
  void answerDialog(GameLayer& field);

  Skill skill_;
  // The planner's answers of the last frames, newest at `delayHead_`.
  struct Answer {
    Control control = Control::LET_GO;
    bool shot = false;
  };
  static constexpr int kMostReactionFrames = 60;
  std::array<Answer, kMostReactionFrames + 1> delayed_{};
  const Answer& seenNow() const;
  int delayHead_ = 0;
  Control pressed_ = Control::LET_GO;  // what the thumb holds (the skill's output)
  int lateFrames_ = 0;                 // frames a change of control is still held back
  bool lateDue_ = false;               // the change now wanted has had its draw
  Control slip_ = Control::LET_GO;     // a wrong press being held
  int slipFrames_ = 0;
  zx::RandomStream slips_;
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
