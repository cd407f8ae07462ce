// The practice flight's fixed course, its respawn rules and its dialogs, in
// reference widths of 20 m (x, "W") and field heights (y, "H"), the same in
// metres on every screen shape. Pure data and rules: the play field applies them.
#pragma once

#include <array>

namespace practice {

constexpr int kRockCount = 19;
// The practice ends here; the last dialog shows half a width before it.
constexpr float kEndX = 10.0f;
// The low-air-pressure zone starts at this height; staying in it for this
// much travel explodes the copter.
constexpr float kZoneY = 4.0f;
constexpr float kZoneTravel = 0.7f;
// Climb-speed factor outside the zone, and its loss per frame inside.
constexpr float kClimbFactor = 10.0f;
constexpr float kClimbFactorLoss = 0.15f;
// Seconds the explosion plays before the copter reappears.
constexpr float kRespawnDelay = 1.0f;

struct Course {
  std::array<float, kRockCount> x{};
  std::array<float, kRockCount> y{};
  float powerUpX = 3.35f;
  float powerUpY = 1.55f;
};

// The course as laid out for a view of `viewHeight` units whose copters'
// tallest model stands `tallestCopter` units and whose rock stands
// `rockHeight`: the fractions of the layout, except that the two rocks
// stacked at 2.5 W and the one above them keep a passage at least 1.5
// copters tall on short, wide screens (on 16:9 and taller nothing moves).
Course practiceCourse(float viewHeight = 0, float rockHeight = 0, float tallestCopter = 0);

// Where a crash at `c` (copter x in W) and `y` (copter y in H) brings the
// copter back. `liveShot`: the practice shot was fired and has not hit.
struct Respawn {
  const char* rule;  // its name in the trace
  int dialogStep;    // -1: the dialog step stays as it is
  float x, y;        // the respawn point, in W and H
};
Respawn respawnFor(const Course& course, float c, float y, bool liveShot);

// The dialogs, in the order they come.
constexpr int kDialogCount = 8;
struct Dialog {
  const char* text;
  const char* expected;  // "up", "down", "shoot" or "any"
  const char* keys;      // the keyboard's answer, in a small second line
};
const Dialog& dialog(int step);

}  // namespace practice
