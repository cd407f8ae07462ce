/*
 * Gives a coin its picture and its body, and places the two at the same spot.
 */
#include "obstacles/Coin.h"

#include "obstacles/BodySprite.h"
#include "obstacles/DrawOrder.h"

Coin::Coin(zx::Node* layer_, b2World* world_) : layer(layer_), world(world_) {
  field = PlayFieldGeometry::current();
  origin = field.origin;
  ptm = field.ptm;

  sprite = sheetSprite("coin.png");
  sprite->setTag(kind::COIN);
  sprite->setName(marker::NONE);

  body = circleBody(world, sprite.get(), b2_kinematicBody, sprite->getContentSize().width * 0.5f / ptm, 0,
                    category::PICKUP, category::COIN_MASK);
  layer->addChild(sprite, drawOrder::kPickups);
}

void Coin::setPosition(float x, float y) {
  sprite->setPosition(x, y);
  // The body must move too: CoinMaker's update copies its place back to the sprites of rock and
  // screen coins.
  body->SetTransform(b2Vec2(x / ptm, y / ptm), 0);
}
