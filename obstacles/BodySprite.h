// How a Box2D body finds its sprite, and the kind tags and collision bits
// every play-field object uses. The user data of every body (and of a rock's
// fixtures) is the zx::Node* of the sprite that shows it.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <string>

#include "engine/Node.h"
#include "engine/Sprite.h"

namespace kind {
constexpr int COPTER = 1;
constexpr int ROCK = 2;  // every rock kind and the ground rocks
constexpr int GROUND = 3;
constexpr int FIELD = 4;  // a gravity rock's field
constexpr int FIREBALL = 5;
constexpr int COIN = 6;
constexpr int POWERUP = 7;
constexpr int BULLET = 9;
constexpr int MAGNET = 10;
}  // namespace kind

namespace category {
constexpr uint16_t DEFAULT = 0x0001;
constexpr uint16_t ROCK = 0x0002;  // rocks, ground pieces, ground rocks
constexpr uint16_t FIELD = 0x0004;
constexpr uint16_t COPTER = 0x0008;
constexpr uint16_t MAGNET = 0x0010;
constexpr uint16_t FIREBALL = 0x0020;
constexpr uint16_t BULLET = 0x0040;
constexpr uint16_t PICKUP = 0x0080;  // coins and power-ups

constexpr uint16_t ROCK_MASK = 0x0068;         // copter, fireballs, bullets
constexpr uint16_t GROUND_MASK = 0x0008;       // copter
constexpr uint16_t GROUND_ROCK_MASK = 0x0048;  // copter, bullets
constexpr uint16_t FIELD_MASK = 0x0048;        // copter, bullets
constexpr uint16_t FIREBALL_MASK = 0x004A;     // rocks, copter, bullets
constexpr uint16_t BULLET_MASK = 0x0026;
constexpr uint16_t COIN_MASK = 0x0018;  // copter, magnet
constexpr uint16_t POWERUP_MASK = 0x0008;
constexpr uint16_t MAGNET_MASK = 0x0080;
}  // namespace category

inline uintptr_t spriteUserData(zx::Node* sprite) {
  return reinterpret_cast<uintptr_t>(sprite);
}

inline zx::Node* bodySprite(b2Body* body) {
  return body ? reinterpret_cast<zx::Node*>(body->GetUserData().pointer) : nullptr;
}

// A sprite from a sheet frame; an empty sprite (logged by the engine) when the
// frame is missing, so a gap in the art never takes the game down.
inline zx::Ptr<zx::Sprite> sheetSprite(const std::string& frameName) {
  auto s = zx::Sprite::createWithSpriteFrameName(frameName);
  return s ? s : zx::Sprite::create();
}
