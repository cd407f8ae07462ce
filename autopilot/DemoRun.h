// The attract mode: a real run flown by the autopilot behind a "Touch to
// play" line, opened by the main menu after half a minute without input.
// Any touch or key of the player returns to the menu at once; the
// autopilot's own presses and its retry taps go on to the run. For as long
// as the demo scene exists the profile store is in a scratch: the demo's
// records, coins and unlocks are dropped with it and the file stays as it was.
#pragma once

#include <memory>

#include "engine/Scene.h"

class GameLayer;

namespace autopilot {

class Autopilot;

class DemoScene : public zx::Scene {
 public:
  // The registry's "demo": the run scene with the line on top.
  static zx::Ptr<zx::Scene> create();
  static constexpr const char* kTouchToPlay = "Touch to play";

  DemoScene();
  ~DemoScene() override;

  // The autopilot flying the demo: the session's when one is installed
  // (it ticks by itself), else the demo's own, ticked by `tick`.
  Autopilot& pilot();
  // The demo's play field.
  GameLayer* field() const;
  void tick();
  // Back to the menu, once.
  void leave();
  bool leaving() const { return leaving_; }

 private:
  std::unique_ptr<Autopilot> own_;
  GameLayer* field_ = nullptr;
  bool leaving_ = false;
};

}  // namespace autopilot
