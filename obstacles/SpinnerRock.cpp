/*
 * Turns a rock through its physics body and copies the angle to the sprite in each update, so the
 * drawn rock matches the outline that gets hit.
 */
#include "obstacles/SpinnerRock.h"

#include "engine/Random.h"
#include "obstacles/BodySprite.h"
#include "obstacles/DrawOrder.h"

SpinnerRock::SpinnerRock(zx::Node* layer_, b2World* world_) : BaseRock(layer_, world_) {
  sprite = sheetSprite("spinrock.png");
  explosion = zx::Sprite::create();
  readScreen();
  measureExplosion();
  layer->addChild(explosion, drawOrder::kExplosions);
  createBody();
  outlineFromFile("spinner");  // unreadable file: no fixture, nothing hits it
  layer->addChild(sprite);
}

void SpinnerRock::setPosition(float x, float y) {
  spinChoice = zx::random01();
  sprite->setPosition(x, y);
  sprite->setTag(kind::ROCK);
  body->SetTransform(b2Vec2(x / ptm, y / ptm), 0);
}

int SpinnerRock::getEnd() {
  return int(sprite->getContentSize().height * 0.5f);
}

void SpinnerRock::update(zx::Vec2, float) {
  // In radians per second: at 1.5 a full turn takes about 4.2 seconds.
  body->SetAngularVelocity(spinChoice < 0.5f ? 1.5f : -1.5f);
  // Box2D turns counter-clockwise, the engine clockwise.
  sprite->setRotation(-(body->GetAngle() / 3.14159f * 180.0f));
  if (sprite->getName() == marker::EXPLODE) {
    explosionAnimation = explode(explosion.get());
    sprite->setName(marker::NONE);
  }
}

void SpinnerRock::cleanUp() {}
