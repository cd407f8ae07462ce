/*
 * Flies one fireball at a fixed velocity and blows it up when hit. The sprite's name carries the
 * orders: it must hold a flight marker before a launch, which turns it into a velocity, and the
 * delete marker makes the next update hide the ball and play the explosion. The body leads and the
 * sprite follows it in each update.
 */
#include "obstacles/FireBall.h"

#include <string>
#include <vector>

#include "app/SoundManager.h"
#include "engine/Random.h"
#include "obstacles/BaseRock.h"
#include "obstacles/BodySprite.h"
#include "obstacles/DrawOrder.h"

FireBall::FireBall(b2World* world_, zx::Node* layer_) : world(world_), layer(layer_) {
  field = PlayFieldGeometry::current();
  origin = field.origin;
  ptm = field.ptm;

  sprite = sheetSprite("fireball1.png");
  auto probe = sheetSprite("exp1.png");
  explosionWidth = int(probe->getContentSize().width);
  explosionHeight = int(probe->getContentSize().height);
  explosion = zx::Sprite::create();
  sprite->setName(marker::NONE);
  sprite->setTag(kind::FIREBALL);

  body = circleBody(world, sprite.get(), b2_dynamicBody, sprite->getContentSize().height * 0.5f / ptm, 0.5f,
                    category::FIREBALL, category::FIREBALL_MASK);

  flickerAnimation =
      zx::Animation::createWithFrameNames({"fireball1.png", "fireball2.png", "fireball3.png"}, 0.02f);
  flicker = zx::RepeatForever::create(zx::Animate::create(flickerAnimation));
  flicker->setTag(kFlickerTag);
  explosionAnimation = zx::Animate::create(
      BaseRock::explosionFrames(explosionWidth, explosionHeight, BaseRock::kExplosionDelay));

  // Parked one view width left of the screen until launched.
  sprite->setPosition(origin.x - field.size.width, origin.y);
  // The body was created at the world's origin, so it has to be moved to the parking place as
  // well.
  body->SetTransform(b2Vec2(sprite->getPositionX() / ptm, sprite->getPositionY() / ptm), 0);

  layer->addChild(sprite);
  layer->addChild(explosion, drawOrder::kExplosions);
  inFlight = false;
}

void FireBall::LaunchFireBall(float x, float y) {
  launchPoint = zx::Vec2(x - 0.5f * sprite->getContentSize().width, y);
  sprite->setPosition(launchPoint);
  sprite->setVisible(true);
  body->SetTransform(b2Vec2(launchPoint.x / ptm, launchPoint.y / ptm), 0);
  inFlight = true;

  // Draws below half are lifted by half: 1.5 becomes 5.25, so the speed lies between 3.75 and 7.5.
  float s = zx::random01() * 7.5f;
  if (s < 3.75f) s += 3.75f;
  float v = 0;
  // A name that matches no flight leaves v at 0: straight left.
  const std::string& dir = sprite->getName();
  if (dir == marker::FIREBALL_LEVEL) {
    v = 2.0f * zx::random01() - 1.0f;
  } else if (dir == marker::FIREBALL_RISING) {
    v = 5.0f * zx::random01();
    if (v < 2.5f) v += 2.5f;
  } else if (dir == marker::FIREBALL_FALLING) {
    v = -5.0f * zx::random01();
    // v is negative here, so -1 becomes -3.5.
    if (-v < 2.5f) v -= 2.5f;
  }
  velocity = zx::Vec2(-s, v);  // always leftwards
  // A reused ball must not carry its last flight into the first step.
  body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
  body->SetAngularVelocity(0);
  body->SetAwake(true);

  // Started afresh each flight, so a recycled fireball flickers from its
  // first frame again.
  sprite->restartAction(flicker);
  sprite->setRotation(10.0f * v);
}

void FireBall::updateFireBall() {
  // Set again each time, since contacts and gravity can change a dynamic body's velocity.
  body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
  b2Vec2 p = body->GetPosition();
  sprite->setPosition(p.x * ptm + 0.25f * sprite->getContentSize().width, p.y * ptm);
  if (sprite->getName() == marker::DELETE) {
    sprite->setVisible(false);
    // Box2D forbids this during a world step, so updates must run between steps.
    body->SetEnabled(false);
    explosion->setPosition(sprite->getPosition());
    explosion->setScale(0.5f);
    SoundManager::getInstance()->playSound(SoundManager::EXPLOSION, false);
    explosion->restartAction(explosionAnimation);
    // Without this the explosion would start over on every update.
    sprite->setName(marker::NONE);
  }
}
