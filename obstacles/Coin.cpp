#include "obstacles/Coin.h"

#include "engine/Director.h"
#include "obstacles/BodySprite.h"

Coin::Coin(zx::Node* layer_, b2World* world_) : layer(layer_), world(world_) {
  auto& director = zx::Director::getInstance();
  visibleSize = director.getVisibleSize();
  origin = director.getVisibleOrigin();
  ptm = visibleSize.width / 20.0f;

  sprite = sheetSprite("coin.png");
  sprite->setTag(kind::COIN);
  sprite->setName(marker::NONE);

  bodyDef.type = b2_kinematicBody;
  bodyDef.userData.pointer = spriteUserData(sprite.get());
  body = world->CreateBody(&bodyDef);
  float radius = sprite->getContentSize().width * 0.5f / ptm;
  circle_.m_radius = radius > 0.01f ? radius : 0.01f;
  fixtureDef.shape = &circle_;
  fixtureDef.friction = 0.2f;
  fixtureDef.restitution = 0;
  fixtureDef.density = 0;
  fixtureDef.userData.pointer = spriteUserData(sprite.get());
  fixtureDef.filter.categoryBits = category::PICKUP;
  fixtureDef.filter.maskBits = category::COIN_MASK;
  body->CreateFixture(&fixtureDef);
  layer->addChild(sprite);
}

void Coin::setPosition(float x, float y) {
  sprite->setPosition(x, y);
  body->SetTransform(b2Vec2(x / ptm, y / ptm), 0);
}
