// The play field's draw levels. Sprites of one sheet share a level, so the
// renderer draws each sheet in one go instead of switching textures back and
// forth: sky, backdrop, ground and rocks (the obstacle sheet) first, with
// the magnet's field (also of that sheet) right after them, the gigantic rock
// (an image of its own) over every other rock, then coins and power-ups (the
// pick-up sheet), the copter and the explosions, and over them what belongs
// to the copter and the screen.
#pragma once

namespace drawOrder {
constexpr int kRocks = 0;
constexpr int kMagnetField = 1;  // from the obstacle sheet: drawn on in the rocks' batch
constexpr int kGiantRock = 2;
constexpr int kPickups = 3;  // coins and power-ups
constexpr int kCopter = 4;
constexpr int kExplosions = 4;
constexpr int kShield = 5;  // also the shot, and the fade over the play field
constexpr int kBoost = 6;   // also the glints of taken coins
constexpr int kFlash = 7;   // also the practice flight's warning sign
// With the copter, under the shield and the glints: over them, a rising
// label would split the pick-up sheet's last go from the HUD's.
constexpr int kBonusLabels = 4;
constexpr int kWarning = 200;
}  // namespace drawOrder
