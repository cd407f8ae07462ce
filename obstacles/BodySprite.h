// How a Box2D body finds its sprite, and the kind tags, collision bits and
// event markers every play-field object uses. The user data of every body
// (and of a rock's fixtures) is the zx::Node* of the sprite that shows it.
#pragma once

#include <box2d/box2d.h>

#include <algorithm>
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
constexpr uint16_t DEFAULT = 0x0001;  // a fixture nobody filters
constexpr uint16_t ROCK = 0x0002;     // rocks and ground rocks
constexpr uint16_t FIELD = 0x0004;
constexpr uint16_t COPTER = 0x0008;
constexpr uint16_t MAGNET = 0x0010;
constexpr uint16_t FIREBALL = 0x0020;
constexpr uint16_t BULLET = 0x0040;
constexpr uint16_t PICKUP = 0x0080;  // coins and power-ups
// The ground pieces: harmless, but they hold the copter up even while it
// blinks after a continue and passes through everything that hurts.
constexpr uint16_t GROUND = 0x0100;
constexpr uint16_t ALL = 0xFFFF;

// What each kind's fixtures collide with; two fixtures touch only when each
// one's mask holds the other's category.
constexpr uint16_t DEFAULT_MASK = ALL;
constexpr uint16_t ROCK_MASK = COPTER | FIREBALL | BULLET;
constexpr uint16_t GROUND_MASK = COPTER;
constexpr uint16_t GROUND_ROCK_MASK = COPTER | BULLET;
constexpr uint16_t FIELD_MASK = COPTER | BULLET;
constexpr uint16_t COPTER_MASK = ROCK | FIELD | FIREBALL | PICKUP | GROUND;
constexpr uint16_t FIREBALL_MASK = ROCK | COPTER | BULLET;
constexpr uint16_t BULLET_MASK = ROCK | FIELD | FIREBALL;
constexpr uint16_t COIN_MASK = COPTER | MAGNET;
constexpr uint16_t POWERUP_MASK = COPTER;
constexpr uint16_t MAGNET_MASK = PICKUP;
}  // namespace category

// Event markers, written into a sprite's name by the contact rules (and a few
// owners) and read by the sprite's owner in its own update. An empty name is
// the normal state; markers are compared as whole texts.
namespace marker {
constexpr const char* NONE = "";
// Copter and rocks.
constexpr const char* EXPLODE = "explode";      // hit: explodes in its owner's next update
constexpr const char* EXPLODED = "exploded";    // the copter, or a volcano that fires no more
constexpr const char* DESTROYED = "destroyed";  // a gravity rock after its blast
// The copter's shield, one hit after another.
constexpr const char* NEW_SHIELD = "newshield";
constexpr const char* SHIELD_COLLIDE = "shieldcollide";
constexpr const char* SHIELD_COLLIDED = "shieldcollided";
constexpr const char* SHIELD_EXPLODE = "shieldexplode";
constexpr const char* SHIELD_EXPLODING = "shieldexploding";
// The two ground-rock clusters, their normal name while armed.
constexpr const char* GROUND_ROCK_S = "grS";
constexpr const char* GROUND_ROCK_T = "grT";
// Fireballs: the flight a volcano picked, and a hit one.
constexpr const char* FIREBALL_RISING = "0";
constexpr const char* FIREBALL_LEVEL = "1";
constexpr const char* FIREBALL_FALLING = "2";
constexpr const char* DELETE = "Delete";
// Pickups and bullets.
constexpr const char* COIN = "Coin";         // touched by the copter: collect
constexpr const char* COIN_MAG = "CoinMag";  // pulled by the magnet
constexpr const char* POWERUP = "powerup";   // touched by the copter: grant
constexpr const char* REMOVE = "remove";     // a bullet that hit something
}  // namespace marker

inline uintptr_t spriteUserData(zx::Node* sprite) {
  return reinterpret_cast<uintptr_t>(sprite);
}

inline zx::Node* bodySprite(b2Body* body) {
  return body ? reinterpret_cast<zx::Node*>(body->GetUserData().pointer) : nullptr;
}

// A body of one circle for `sprite`, as coins and fireballs have: `radius` in
// metres (at least 0.01, so a sprite without art still has a body), `density`
// in kilograms per square metre, friction 0.2 and no bounce.
inline b2Body* circleBody(b2World* world, zx::Node* sprite, b2BodyType type, float radius, float density,
                          uint16_t categoryBits, uint16_t maskBits) {
  b2BodyDef bodyDef;
  bodyDef.type = type;
  bodyDef.userData.pointer = spriteUserData(sprite);
  b2Body* body = world->CreateBody(&bodyDef);
  b2CircleShape circle;
  circle.m_radius = radius > 0.01f ? radius : 0.01f;
  b2FixtureDef fixtureDef;
  fixtureDef.shape = &circle;
  fixtureDef.density = density;
  fixtureDef.friction = 0.2f;
  fixtureDef.restitution = 0;
  fixtureDef.userData.pointer = spriteUserData(sprite);
  fixtureDef.filter.categoryBits = categoryBits;
  fixtureDef.filter.maskBits = maskBits;
  body->CreateFixture(&fixtureDef);
  return body;
}

// A box fixture the size of the sprite's picture (at least 1 cm a side), for
// bodies whose outline is their picture's rectangle.
inline b2Fixture* addSpriteBox(b2Body* body, zx::Node* sprite, float ptm, float density,
                               uint16_t categoryBits, uint16_t maskBits) {
  const zx::Size s = sprite->getContentSize();
  b2PolygonShape box;
  box.SetAsBox(std::max(0.01f, 0.5f * s.width / ptm), std::max(0.01f, 0.5f * s.height / ptm));
  b2FixtureDef def;
  def.shape = &box;
  def.friction = 0.2f;
  def.restitution = 0;
  def.density = density;
  def.userData.pointer = spriteUserData(sprite);
  def.filter.categoryBits = categoryBits;
  def.filter.maskBits = maskBits;
  return body->CreateFixture(&def);
}

// A sprite from a sheet frame; an empty sprite (logged by the engine) when the
// frame is missing, so a gap in the art never takes the game down.
inline zx::Ptr<zx::Sprite> sheetSprite(const std::string& frameName) {
  auto s = zx::Sprite::createWithSpriteFrameName(frameName);
  return s ? s : zx::Sprite::create();
}
