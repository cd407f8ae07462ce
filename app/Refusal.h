// The answer to a press the coins do not cover (a continue, a copter in the
// store): the price shakes briefly, a soft "no" sounds, and a line says how
// many coins are missing. One look and sound for every screen.
#pragma once

#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Node.h"

namespace ui {

// "1 more coin needed", "120 more coins needed".
std::string missingCoinsText(int missing);

// Shakes `price` (the nodes that show it, each from where it stands; a shake
// under way is let finish), plays the refusal and writes `missing` on `note`,
// which it shows.
void refuse(const std::vector<zx::Node*>& price, zx::Label* note, int missing);

// Whether `node` is shaking (for tests and the trace).
bool shaking(const zx::Node* node);

}  // namespace ui
