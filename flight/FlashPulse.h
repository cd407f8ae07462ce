// The two ways the story scenes light the whole screen. With "Reduce
// flashing" on (a fresh profile's choice) the strobe and the intro's flicker
// swell and fade smoothly, slower than three flashes a second, over the same
// time and to the same end; turned off, they pick a new random opacity every
// frame.
#pragma once

#include <cmath>
#include <numbers>

#include "engine/Random.h"

namespace flashpulse {

// Two swells a second: well under the three flashes a second that players
// sensitive to flashing can bear.
constexpr double kCalmHz = 2.0;

// A fresh random opacity in [0, peak]: r / 2^31 * peak, truncated.
inline int flicker(int peak) {
  return static_cast<int>(static_cast<double>(zx::rand31()) / 2147483648.0 * peak);
}

// The calm pulse `seconds` after it began, between 0 and peak. One that
// starts bright (the strobe begins on a full flash) starts at peak; one that
// starts dark (the flicker rises out of a clear view) starts at 0.
inline int calm(int peak, double seconds, bool startBright) {
  const double wave = std::cos(2.0 * std::numbers::pi * kCalmHz * seconds);
  const double level = startBright ? 0.5 + 0.5 * wave : 0.5 - 0.5 * wave;
  return static_cast<int>(std::lround(level * peak));
}

// This frame's level either way. The flicker's random number is drawn in
// both, so the setting leaves every later draw of the run as it was.
inline int level(bool reduceFlashing, int peak, double seconds, bool startBright) {
  const int random = flicker(peak);
  return reduceFlashing ? calm(peak, seconds, startBright) : random;
}

}  // namespace flashpulse
