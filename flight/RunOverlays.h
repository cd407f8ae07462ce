// What the play field and its rules tell the layers drawn over them. Those
// layers are built above flight/ (they read the copter, the camera and the
// rules, and the HUD sets the copter's controls), so flight/ talks up to them
// only through these two faces: the HUD implements one, the results panel
// the other.
#pragma once

#include <cstdint>

#include "engine/Layer.h"

// The run's heads-up display, as the play field feeds it.
class FlightHud : public zx::Layer {
 public:
  // The rules' distance in metres and the coins, every frame of flight.
  virtual void updateValues(int metres, int coins, float dt) = 0;
  // The shoot button of a ready shot: shown (at kShootOpacity), dimmed or
  // lit again, removed.
  static constexpr uint8_t kShootOpacity = 127;
  virtual void setBulletButton() = 0;
  virtual void setShootButtonOpacity(uint8_t opacity) = 0;
  virtual void removeBulletButton() = 0;
  virtual void coinX2(bool on) = 0;
  // The up and down buttons' opacity (dimmed during a boost).
  virtual void setFlightButtonsOpacity(uint8_t opacity) = 0;
  // The counters, pause button and its background (the practice flight hides them).
  virtual void setRunElementsVisible(bool on) = 0;
  // Back to full opacity after the fading presses (retry, end of a boost).
  virtual void restoreFlightButtons() = 0;

  // The flight buttons and the shoot button (null while no shot is ready),
  // where the practice flight's dialogs point at them.
  virtual const zx::Node* flightButton(bool up) const = 0;
  virtual const zx::Node* shootButtonNode() const = 0;

  // The run as the HUD shows it; the results panel takes it from here.
  int distance = 0;  // metres
  int coins = 0;
  float flightTime = 0;
  // Set by the power-up rules: a boost ignores the flight buttons; a ready
  // shot accepts taps; a tap waits here until the rules fire.
  bool controlsLocked = false;
  bool shootEnabled = false;
  bool shootRequested = false;
};

// The end of a run. The rules (height limit) and the contact listener (crash)
// both call Stop(), the one run-end entry point. A run that reaches the goal
// is not stopped: the ending credits it instead.
class RunEndPanel : public zx::Layer {
 public:
  virtual void Stop() = 0;
  // Counts the completed run as a game and adds it to the lifetime records
  // (coins, distance, time, the copter's distance, the long-run counts) and
  // checks the run-end achievements, as a crash would, without an ad or the
  // panel; a second call adds nothing.
  virtual void creditCompletedRun() = 0;
};
