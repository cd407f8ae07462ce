/*
 * Pairs a rock sprite with its body and plays one explosion when the sprite has been renamed to
 * marker::EXPLODE.
 */
#include "obstacles/NormalRock.h"

#include "obstacles/BodySprite.h"
#include "obstacles/DrawOrder.h"

NormalRock::NormalRock(zx::Node* layer_, b2World* world_) : BaseRock(layer_, world_) {
  sprite = sheetSprite("norrock.png");
  readScreen();
  explosion = zx::Sprite::create();
  measureExplosion();
  layer->addChild(explosion, drawOrder::kExplosions);
  createBody();
  // Without the outline file the rock still blocks the copter, as a bouncy
  // box that fireballs pass through.
  if (!outlineFromFile("rock")) boxFixture(1.0f, category::ROCK, category::COPTER | category::BULLET);
  layer->addChild(sprite);
}

void NormalRock::setPosition(float x, float y) {
  sprite->setPosition(x, y);
  // giveBack hides a returned rock and takeOrBuild only re-enables its body, so placing the rock
  // shows it again.
  sprite->setVisible(true);
  sprite->setTag(kind::ROCK);
  body->SetTransform(b2Vec2(x / ptm, y / ptm), 0);
}

int NormalRock::getEnd() {
  return int(sprite->getContentSize().width * 0.5f);
}

void NormalRock::update(zx::Vec2, float) {
  if (sprite->getName() == marker::EXPLODE) {
    explosionAnimation = explode(explosion.get());
    // Clearing the mark keeps the next update from starting the explosion again.
    sprite->setName(marker::NONE);
  }
}

void NormalRock::cleanUp() {}
