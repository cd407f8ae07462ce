/*
 * Flies the copter as one dynamic Box2D body with a sprite that follows it. The constructor picks
 * the model, builds sprites, rotor animation and body, and takes the fixtures from an outline file
 * or, failing that, from a box. After that move turns the held controls into forces and torques
 * and copies the body's pose to the sprite. The sprite's name carries the flight state: move reads
 * it for the rotor sound and to start the explosion, and the restart methods reset it. Collision
 * filters are switched on the whole fixture list at once.
 */
#include "flight/Copter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/ProfileKeys.h"
#include "app/SoundManager.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Random.h"
#include "flight/FlashPulse.h"
#include "obstacles/B2dShapeParser.h"
#include "obstacles/BodySprite.h"
#include "obstacles/DrawOrder.h"

namespace {

// The smallest box half-extent, so a copter without art still has a body.
constexpr float kMinHalfExtent = 0.1f;

// Box2D looks for new pairs for every refiltered fixture; the post-continue
// blink asks for the same filter every frame, so only a change is applied.
void applyFilter(const std::vector<b2Fixture*>& fixtures, const b2Filter& f) {
  for (b2Fixture* fx : fixtures) {
    const b2Filter& now = fx->GetFilterData();
    if (now.categoryBits == f.categoryBits && now.maskBits == f.maskBits && now.groupIndex == f.groupIndex)
      continue;
    fx->SetFilterData(f);
  }
}

}  // namespace

uint8_t Copter::blinkOpacity(bool reduceFlashing, uint64_t frame) {
  // Drawn before the setting is looked at, so either setting uses up one random number per call.
  // The mask keeps the value in a byte: 0.5 gives 128, and a full 1.0 would wrap to 0.
  const auto random = static_cast<uint8_t>(static_cast<int>(zx::random01() * 256.0f) & 0xFF);
  if (!reduceFlashing) return random;
  constexpr int kLowest = 128;
  // Frames are counted as sixtieths of a second, so frame 90 is 1.5 s. The base of 128 plus the
  // 127 passed to calm makes 255, the most a byte holds.
  const double seconds = static_cast<double>(frame) / 60.0;
  return static_cast<uint8_t>(kLowest + flashpulse::calm(255 - kLowest, seconds, true));
}

// The order of the steps matters: the sprite's size gives the spawn point and the fallback box,
// the body's user data needs the sprite, and the fixtures need the body.
Copter::Copter(zx::Node* layer, b2World* world) {
  bodyDef.type = b2_dynamicBody;
  bodyDef.position.Set(0, 0);
  bodyDef.angle = 0;
  bodyDef.linearDamping = 0;
  bodyDef.angularDamping = 0;
  bodyDef.allowSleep = true;
  bodyDef.awake = true;
  bodyDef.fixedRotation = false;
  bodyDef.bullet = false;
  bodyDef.enabled = true;
  bodyDef.gravityScale = 1.0f;
  fallbackFixtureDef.friction = 0.2f;
  fallbackFixtureDef.restitution = 0;
  fallbackFixtureDef.density = 0;
  fallbackFixtureDef.isSensor = false;
  fallbackFixtureDef.filter.categoryBits = category::DEFAULT;
  fallbackFixtureDef.filter.maskBits = category::DEFAULT_MASK;
  fallbackFixtureDef.filter.groupIndex = 0;
  savedName.clear();
  physicsWorld = world;

  // Only an owned model flies, whatever the profile's number says.
  copterNumber = profile::flownCopter();
  if (const int chosen = profile::get(profile::COPNUM); chosen != copterNumber)
    zx::log("Copter: COPNUM %d is no owned model, flying copter %d", chosen, copterNumber);
  // The number also indexes kThrust and kClimbLimit below, so it must be valid for all three
  // tables. The prefix names both the sheet frames and the outline in Cop.json.
  const std::string prefix = copt[copterNumber];

  sprite = sheetSprite(prefix + "1.png");
  sprite->setName(marker::NONE);
  explosion = zx::Sprite::create();
  // Used for its size only and not added to the layer; the blank frame that ends the explosion is
  // cut to the same size.
  explosionMeasure = sheetSprite("exp1.png");
  explosionWidth = static_cast<int>(explosionMeasure->getContentSize().width);
  explosionHeight = static_cast<int>(explosionMeasure->getContentSize().height);

  field = PlayFieldGeometry::current();
  layer->addChild(sprite, drawOrder::kCopter);
  layer->addChild(explosion, drawOrder::kExplosions);

  climbHeld = diveHeld = thrustLocked = false;
  // Sprite units per Box2D metre: positions are divided by it on the way into the body and
  // multiplied by it on the way out.
  ptm = field.ptm;
  // This is 1 when the field is 20 m high. A height of 640 with a ptm of 40 gives 32 / 40 = 0.8,
  // and vertical forces and speed limits shrink by that factor.
  aspect = (field.size.height / 20) / ptm;

  spriteWidth = sprite->getContentSize().width;
  spriteHeight = sprite->getContentSize().height;
  spawnPoint = zx::Vec2(0.5f * spriteWidth, 0.5f * field.size.height);
  position = spawnPoint;
  climbLimit = maxForwardSpeed = 10.0f;
  sprite->setPosition(spawnPoint);
  sprite->setTag(kind::COPTER);

  auto& cache = zx::SpriteFrameCache::getInstance();
  // Frames missing from the sheet are left out. With all three, one loop of the rotor takes 0.06
  // s.
  for (int i = 1; i <= 3; ++i) {
    const std::string name = prefix + std::to_string(i) + ".png";
    if (cache.hasFrame(name)) rotorFrames.push_back(cache.getSpriteFrameByName(name));
  }
  if (!rotorFrames.empty()) {
    rotorAnimation =
        zx::RepeatForever::create(zx::Animate::create(zx::Animation::create(rotorFrames, 0.02f)));
    sprite->runAction(rotorAnimation);
  }

  // CreateBody copies the definition, so the pointer has to be in it before the call.
  bodyDef.userData.pointer = spriteUserData(sprite.get());
  body = physicsWorld->CreateBody(&bodyDef);

  auto* parser = B2dShapeParser::getInstance();
  if (parser->parseJSONfile("Cop.json", 1) == 1) {
    FixtureDefList defs = parser->fixtureFromJSON(prefix, sprite.get(), 0.8f, 0);
    for (auto& def : defs) {
      // Whatever filter the outline came with is replaced, so that enableCollision later restores
      // the same category and mask.
      def.filter.categoryBits = kCategory;
      def.filter.maskBits = kMask;
      fixtures.push_back(body->CreateFixture(&def));
    }
    // A body without fixtures has no mass: it would neither fly nor crash.
    if (fixtures.empty()) {
      zx::log("Copter: no usable outline named %s in Cop.json, using a box body", prefix.c_str());
      addBoxFixture();
    }
  } else {
    zx::log("Copter: Cop.json unreadable, using a box body");
    addBoxFixture();
  }
  // The body was created at the origin; here it joins the sprite at the spawn point, in metres.
  body->SetTransform(b2Vec2(position.x / ptm, position.y / ptm), 0);

  thrust = kThrust[copterNumber];
  normalClimbLimit = kClimbLimit[copterNumber];
  climbLimit = normalClimbLimit;
}

Copter::~Copter() = default;

void Copter::addBoxFixture() {
  b2PolygonShape box;
  // SetAsBox takes half sizes: a sprite 64 wide at a ptm of 32 is 2 m wide and gives 1.
  box.SetAsBox(std::max(kMinHalfExtent, (spriteWidth / ptm) * 0.5f),
               std::max(kMinHalfExtent, (0.5f * spriteHeight) / ptm));
  box.m_radius = 0.01f;
  fallbackFixtureDef.shape = &box;
  fallbackFixtureDef.density = 0.8f;
  fallbackFixtureDef.friction = 0;
  fallbackFixtureDef.restitution = 0;
  fallbackFixtureDef.userData.pointer = spriteUserData(sprite.get());
  // The copter's own filter, switched with the outlined fixtures': without
  // it the box would touch nothing, not even the ground.
  fallbackFixtureDef.filter.categoryBits = kCategory;
  fallbackFixtureDef.filter.maskBits = kMask;
  fixtures.push_back(body->CreateFixture(&fallbackFixtureDef));
  // CreateFixture has cloned the shape; the member must not keep pointing at the local box once
  // this returns.
  fallbackFixtureDef.shape = nullptr;
}

// Can be called every frame: nothing happens while the wanted loop is playing. Otherwise the new
// loop starts before the old one stops, so there is no silent gap.
void Copter::switchRotorSound(bool fast) {
  auto* sm = SoundManager::getInstance();
  const auto a = fast ? SoundManager::COPTERSOUND2 : SoundManager::COPTERSOUND1;
  const auto b = fast ? SoundManager::COPTERSOUND1 : SoundManager::COPTERSOUND2;
  if (!sm->isPlaying(a)) {
    sm->playSound(a, true);
    if (sm->isPlaying(b)) sm->stopSound(b);
  }
}

void Copter::move(float dt) {
  const b2Vec2 v = body->GetLinearVelocity();
  const double theta = static_cast<double>(body->GetAngle()) / M_PI * 180.0;
  const float a = aspect;

  // The push stops at top speed; its last frame is trimmed so the step that
  // follows lands on top speed instead of overshooting it by a whole push.
  if (v.x < maxForwardSpeed) {
    float push = 50;  // N
    // Force is mass times speed change over time. At 9.9 m/s with a limit of 10, a mass of 2 kg
    // and a step of 1/60 s, the push is 0.1 * 2 * 60 = 12 N instead of 50. This holds only if dt
    // is the length of the coming physics step.
    if (dt > 0) push = std::min(push, (maxForwardSpeed - v.x) * body->GetMass() / dt);
    body->ApplyForceToCenter(b2Vec2(push, 0), true);
  }

  // Climb wins when both controls are held. A locked thrust cuts the vertical push in all three
  // branches but leaves the tilting alone.
  if (climbHeld) {
    if (!thrustLocked && v.y < a * climbLimit) body->ApplyForceToCenter(b2Vec2(0, a * thrust), true);
    // Between -20 and -15 degrees both conditions hold and the torques cancel, which leaves a band
    // where the tilt rests. Above it only the first acts, below it only the second. The dive
    // mirrors this between 15 and 20.
    if (theta > -20) body->ApplyTorque(-8.5f, true);  // N·m, tilting toward -20 degrees
    if (theta < -15) body->ApplyTorque(8.5f, true);
    if (sprite->getName().empty() && v.y > 4.0f) switchRotorSound(true);
  } else if (diveHeld) {
    if (!thrustLocked) {
      // Past the dive's terminal speed (10 m/s, times aspect) the full thrust brakes it.
      if (v.y < -10 * a) {
        body->ApplyForceToCenter(b2Vec2(0, a * thrust), true);
      } else {
        body->ApplyForceToCenter(b2Vec2(0, -a * thrust), true);
      }
    }
    if (theta < 20) body->ApplyTorque(8.5f, true);
    if (theta > 15) body->ApplyTorque(-8.5f, true);
    if (sprite->getName().empty() && v.y < -4.0f) switchRotorSound(true);
  } else {
    // Hovering: 85 N (times aspect) holds it up once it stops climbing.
    if (!thrustLocked && v.y < 0.001f) body->ApplyForceToCenter(b2Vec2(0, 85 * a), true);
    // Levelling out has three zones: beyond 10 degrees a torque turns the copter back, from there
    // to 1 degree it coasts under damping alone, and within 1 degree its spin is stopped outright.
    if (theta < -1 || theta > 1) {
      if (theta < -10) body->ApplyTorque(17, true);
      if (theta > 10) body->ApplyTorque(-17, true);
    } else {
      body->SetAngularVelocity(0);
    }
    if (sprite->getName().empty()) switchRotorSound(false);
  }

  body->SetAngularDamping(1.0f);
  // Forces applied above act only in the next world step, so this is the pose the last step left.
  const b2Vec2 p = body->GetPosition();
  position = zx::Vec2(p.x * ptm, p.y * ptm);
  sprite->setPosition(position);
  sprite->setRotation(static_cast<float>(-theta));

  // Exploding disables the body, which Box2D does not allow during a step, so move has to run
  // outside one.
  if (sprite->getName() == marker::EXPLODE) explode();
}

void Copter::explode() {
  sprite->setVisible(false);
  body->SetEnabled(false);
  // The new name keeps the next move from starting the explosion again.
  sprite->setName(marker::EXPLODED);

  auto& cache = zx::SpriteFrameCache::getInstance();
  std::vector<zx::Ptr<zx::SpriteFrame>> frames;
  for (int i = 1; i <= 7; ++i) {
    const std::string name = "exp" + std::to_string(i) + ".png";
    if (cache.hasFrame(name)) frames.push_back(cache.getSpriteFrameByName(name));
  }
  // The animation ends on a blank frame so nothing is left where it played.
  if (!explosionBlank_) {
    // Made at the first explosion and kept for later ones.
    explosionBlank_ = zx::Sprite::create(
        "dummy.png", zx::Rect(0, 0, static_cast<float>(explosionWidth), static_cast<float>(explosionHeight)));
  }
  if (explosionBlank_ && explosionBlank_->getSpriteFrame())
    frames.push_back(explosionBlank_->getSpriteFrame());
  explosion->setPosition(position);
  explosion->setVisible(true);
  // With all seven frames and the blank one this lasts 8 * 0.075 = 0.6 s.
  if (!frames.empty()) explosion->runAction(zx::Animate::create(zx::Animation::create(frames, 0.075f)));

  auto* sm = SoundManager::getInstance();
  if (sm->isPlaying(SoundManager::COPTERSOUND2)) sm->stopSound(SoundManager::COPTERSOUND2);
  if (sm->isPlaying(SoundManager::COPTERSOUND1)) sm->stopSound(SoundManager::COPTERSOUND1);
}

// Takes the categories to stop touching; 0 stands for all of them. Box2D needs each fixture's
// category to be in the other's mask, so a category of 0 touches nothing even with a full mask.
void Copter::disableCollision(int bits) {
  b2Filter f;
  if (bits == 0) {
    f.categoryBits = 0;
    f.maskBits = category::ALL;
  } else {
    f.categoryBits = kCategory;
    // The exclusive or removes bits that kMask has and adds those it lacks: a mask of 0111 with
    // bits 0010 gives 0101, but with bits 1000 gives 1111. So pass only bits that are in kMask.
    f.maskBits = static_cast<uint16_t>(bits ^ kMask);
  }
  f.groupIndex = 0;
  applyFilter(fixtures, f);
}

// Tells whether the copter's shapes lie in any fixture of the given categories right now. Its own
// mask is not consulted, so this also works while collisions are switched off, and sensors count
// too. The copter's fixtures are not left out, so the categories should not include kCategory.
bool Copter::overlaps(uint16_t categories) const {
  struct Query : b2QueryCallback {
    const std::vector<b2Fixture*>* own = nullptr;
    uint16_t categories = 0;
    bool found = false;
    bool ReportFixture(b2Fixture* other) override {
      // Returning true lets the search go on; false, once something is found, ends it.
      if (!(other->GetFilterData().categoryBits & categories) || !other->GetBody()->IsEnabled()) return true;
      for (const b2Fixture* mine : *own) {
        for (int i = 0; i < mine->GetShape()->GetChildCount() && !found; ++i) {
          for (int j = 0; j < other->GetShape()->GetChildCount() && !found; ++j) {
            // The world query compares bounding boxes only; this tests the real outlines, one
            // child shape against another.
            found = b2TestOverlap(mine->GetShape(), i, other->GetShape(), j, mine->GetBody()->GetTransform(),
                                  other->GetBody()->GetTransform());
          }
        }
      }
      return !found;
    }
  } query;
  query.own = &fixtures;
  query.categories = categories;
  for (const b2Fixture* f : fixtures) {
    for (int i = 0; i < f->GetShape()->GetChildCount() && !query.found; ++i) {
      b2AABB bounds;
      f->GetShape()->ComputeAABB(&bounds, body->GetTransform(), i);
      physicsWorld->QueryAABB(&query, bounds);
    }
  }
  return query.found;
}

void Copter::enableCollision() {
  b2Filter f;
  f.categoryBits = kCategory;
  f.maskBits = kMask;
  f.groupIndex = 0;
  applyFilter(fixtures, f);
}

// One filter applies at a time: a boost outranks the blink, and the blink outranks the shield.
// Each is built from kMask and not from the current filter, so when a boost ends under a running
// shield, the next call gives the shield's filter.
void Copter::applyFilterFor(const Effects& effects) {
  if (effects.boosting) {
    disableCollision(kAllButGround);
  } else if (effects.blinking) {
    disableCollision(kHarmful);
  } else if (effects.shielded) {
    disableCollision(kFields);
  } else {
    enableCollision();
  }
}

void Copter::reInit() {
  sprite->setVisible(true);
  sprite->setName(marker::NONE);
  body->SetEnabled(true);
  sprite->setPosition(spawnPoint);
  sprite->setRotation(0);
  position = spawnPoint;
  // The body has to move with the sprite, or the next move would put the sprite back where the
  // body was.
  body->SetTransform(b2Vec2(spawnPoint.x / ptm, spawnPoint.y / ptm), 0);
  body->SetLinearVelocity(b2Vec2(0, 0));
  body->SetAngularVelocity(0);
  // This clears the pending forces of every body in the world, not just the copter's.
  physicsWorld->ClearForces();
  maxForwardSpeed = 10.0f;
  climbLimit = normalClimbLimit;
  // Without this a later contGame could bring back a state saved in the previous run.
  savedName.clear();
  // A new run flies as the first did, whatever the last one ended in (a
  // shield's filter, a boost's locked thrust, a held control).
  enableCollision();
  climbHeld = diveHeld = thrustLocked = false;
  sprite->setOpacity(255);
  auto* sm = SoundManager::getInstance();
  if (sm->isPlaying(SoundManager::COPTERSOUND1)) sm->stopSound(SoundManager::COPTERSOUND1);
  if (sm->isPlaying(SoundManager::COPTERSOUND2)) sm->stopSound(SoundManager::COPTERSOUND2);
}

// Resumes the same run at the given point, in sprite units. Unlike reInit it takes the sprite's
// name back from savedName, and it leaves the collision filter, the held controls and the thrust
// lock as they are.
void Copter::contGame(zx::Vec2 point) {
  sprite->setVisible(true);
  sprite->setPosition(point);
  sprite->setName(savedName);
  sprite->setRotation(0);
  position = point;
  body->SetEnabled(true);
  body->SetTransform(b2Vec2(point.x / ptm, point.y / ptm), 0);
  body->SetLinearVelocity(b2Vec2(0, 0));
  body->SetAngularVelocity(0);
  maxForwardSpeed = 10.0f;
  climbLimit = normalClimbLimit;
}
