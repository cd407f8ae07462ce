// A kept run played again: the run scene flying the replay's input, under a
// "Replay" band with its speed switch (1x, 2x, 4x). Any other touch or key
// of the player ends it at once. For as long as the scene exists the profile
// store is in a scratch (as in the attract mode): the replayed run's records,
// coins and settings are dropped with it and the file stays as it was.
#pragma once

#include <string>

#include "app/BestRuns.h"
#include "engine/Scene.h"

class GameLayer;

class ReplayScene : public zx::Scene {
 public:
  static constexpr const char* kBand = "Replay";
  // Frames the results panel of the replayed run stays up before it ends.
  static constexpr uint32_t kLingerFrames = 120;

  // The registry's "replay": plays the watch set by bestruns::setWatch (the
  // main menu when none is set).
  static zx::Ptr<zx::Scene> createFromWatch();
  static zx::Ptr<zx::Scene> create(bestruns::Watch watch);

  ReplayScene();
  ~ReplayScene() override;

  GameLayer* field() const { return field_; }
  // 1, 2 or 4 steps of the run per frame of the clock.
  int speed() const { return speed_; }
  void nextSpeed();
  // Each frame: the replay's input, and the end once it is played out.
  void tick();
  // To the screen it came from (or the end of the process), once.
  void leave();
  bool leaving() const { return leaving_; }

  // What the last replayed run reached at its last end (--verify).
  struct Outcome {
    bool ended = false;  // the run ended (crash, height limit or goal) at all
    int distance = 0, coins = 0;
    uint32_t frames = 0;
  };
  static const Outcome& lastOutcome();

 private:
  bestruns::Watch watch_;
  GameLayer* field_ = nullptr;
  int speed_ = 1;
  bool leaving_ = false;
};
