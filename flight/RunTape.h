// The run as it is flown, kept as a replay (app/Replay.h), and a replay
// played back into the input queue.
//
// The run clock starts at the run's first step of the fly-in: an event the
// play field hears in the n-th frame after that one is kept as frame n, and
// played back it is queued so that it arrives in that same frame. The clock
// counts frames, also those of a pause or of the results panel, so what the
// player did there keeps its timing. The copter's path is kept as play-field
// steps go (not while paused), for a ghost to fly it again.
//
// Room for events and the path is made with the tape: recording in flight
// allocates nothing.
#pragma once

#include <array>
#include <cstdint>

#include "app/Replay.h"
#include "engine/Director.h"

class RunTape {
 public:
  // Touches a played replay makes carry this id: a layer over the play field
  // can tell them from the player's own.
  static constexpr int kReplayTouchId = 7301;

  RunTape();

  // --- recording ---
  // A run begins (the first of the scene or a retry): the tape starts
  // afresh, waiting for the clock.
  // `startOver`: the scenery and lanes were placed from `seed` (a retry);
  // else they come from the scene, drawn from `sceneSeed`.
  void begin(uint64_t seed, bool startOver, uint64_t sceneSeed, int copter, int balance, int daily);
  // The run's first step: the clock starts; a replay being played queues
  // what comes in the next frame.
  void startClock();
  bool clockRunning() const { return started_; }
  // Frames since the clock started.
  uint32_t clock() const;
  // Every event the director delivers.
  void observe(const zx::InputEvent& e);
  // One play-field step with the copter at `metres` (and tilted `degrees`).
  void step(float xMetres, float yMetres, float degrees);
  uint32_t steps() const { return steps_; }
  // A run end (crash, height limit or goal): what the run claims so far.
  void runEnded(int distance, int coins);
  // The run as recorded up to now, with the claims of its last end.
  const Replay& recorded() const { return run_; }
  bool hasEnded() const { return ended_; }

  // --- playing ---
  // Plays `replay` from the next begin() on.
  void play(const Replay& replay);
  bool playing() const { return playing_; }
  const Replay& played() const { return replay_; }
  // Each frame: queues the events due in the next one.
  void tick();
  // Whether the last queueing included this key (a layer over the play field
  // lets those through).
  bool queuedKey(zx::KeyCode key) const;
  // Every event is out and the clock is past the played run's last end.
  bool playedOut() const;

 private:
  void queueDue(uint32_t upToFrame);

  Replay run_;
  bool started_ = false;
  bool ended_ = false;
  uint64_t startFrame_ = 0;
  uint32_t steps_ = 0;

  Replay replay_;
  bool playing_ = false;
  size_t next_ = 0;
  std::array<zx::KeyCode, 8> lastKeys_{};
  size_t lastKeyCount_ = 0;
};
