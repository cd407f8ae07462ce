// Each copter model's flight figures, indexed by copter number ("COPNUM"):
// the play field flies them and the store shows them, so they live here,
// below both.
#pragma once

#include "app/ProfileKeys.h"

namespace copters {

// The upward force of a held climb, N (the dive pushes down as hard).
inline constexpr float kThrust[keys::kCopterCount] = {170, 195, 220, 260, 300};
// The fastest climb, m/s.
inline constexpr float kClimbLimit[keys::kCopterCount] = {10.0f, 10.0f, 10.5f, 11.0f, 12.0f};

}  // namespace copters
