#include "obstacles/GravityRock.h"

#include "obstacles/BodySprite.h"
#include "obstacles/DrawOrder.h"

GravityRock::GravityRock(zx::Node* layer_, b2World* world_) : BaseRock(layer_, world_) {
  readScreen();
  sprite = sheetSprite("norrock.png");
  fieldSprite = sheetSprite("gravfield.png");
  explosion = zx::Sprite::create();
  measureExplosion();
  layer->addChild(explosion, drawOrder::kExplosions);
  createBody();
  outlineFromFile("rock");  // unreadable file: the field still pulls, the rock can't be hit

  fieldBodyDef.type = b2_kinematicBody;
  fieldBodyDef.userData.pointer = spriteUserData(fieldSprite.get());
  fieldBody = world->CreateBody(&fieldBodyDef);
  float radius = fieldSprite->getContentSize().width / (2.0f * ptm);
  fieldCircle_.m_radius = radius > 0.01f ? radius : 0.01f;
  fieldFixtureDef.shape = &fieldCircle_;
  fieldFixtureDef.density = 0.8f;
  fieldFixtureDef.friction = 0.2f;
  fieldFixtureDef.restitution = 0;
  fieldFixtureDef.filter.categoryBits = category::FIELD;
  fieldFixtureDef.filter.maskBits = category::FIELD_MASK;
  fieldBody->CreateFixture(&fieldFixtureDef);

  fieldCollapse = zx::Spawn::create({zx::ScaleBy::create(0.75f, 5.0f), zx::FadeOut::create(0.75f)});

  layer->addChild(fieldSprite);
  layer->addChild(sprite);  // the rock is drawn over its field
  pulseTimer = 0;
}

void GravityRock::setPosition(float x, float y) {
  sprite->setPosition(x, y);
  fieldSprite->setPosition(x, y);
  sprite->setTag(kind::ROCK);
  fieldSprite->setTag(kind::FIELD);
  body->SetTransform(b2Vec2(x / ptm, y / ptm), 0);
  fieldBody->SetTransform(b2Vec2(x / ptm, y / ptm), 0);
  // A rock reused right after exploding (a retry) may still run the field's
  // collapse; stop it so the new field is not blown up and faded.
  fieldSprite->stopAllActions();
  pulseTimer = 0;
  shrinking = true;
  fieldSprite->setScale(1.0f);
  fieldSprite->setOpacity(255);
}

int GravityRock::getEnd() {
  return int(fieldSprite->getContentSize().width * 0.5f);
}

void GravityRock::update(zx::Vec2, float dt) {
  if (sprite->getName() != marker::DESTROYED) {
    pulseTimer += dt;
    if (pulseTimer > 0.02f) {
      // Ten steps of 0.005 between 0.95 and 1.0; the ends are tested half a
      // step early so float drift cannot add an eleventh step past them.
      float s = fieldSprite->getScale();
      if (shrinking) {
        if (s > 0.9525f)
          fieldSprite->setScale(s - 0.005f);
        else
          shrinking = false;
      } else {
        if (s < 0.9975f)
          fieldSprite->setScale(s + 0.005f);
        else
          shrinking = true;
      }
      pulseTimer = 0;
    }
  }
  if (sprite->getName() == marker::EXPLODE) {
    explosionAnimation = explode(explosion.get());
    fieldSprite->restartAction(fieldCollapse);
    sprite->setName(marker::DESTROYED);
    fieldBody->SetEnabled(false);  // the pull ends at once
  }
}

void GravityRock::cleanUp() {
  sprite->setName(marker::NONE);
}
