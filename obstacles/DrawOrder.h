// The play field's draw levels. Sprites of one sheet share a level, so the
// renderer draws each sheet in one go instead of switching textures back and
// forth: backdrop, ground and rocks (the obstacle sheet) first, then coins
// and power-ups (the pick-up sheet), then the copter and the explosions.
#pragma once

namespace drawOrder {
constexpr int kRocks = 0;
constexpr int kPickups = 1;
constexpr int kCopter = 2;
constexpr int kExplosions = 2;
}  // namespace drawOrder
