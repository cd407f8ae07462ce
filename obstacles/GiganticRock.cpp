/*
 * Sets up an oversized rock with one body and two explosion sprites, and waits in update for the
 * name marker::EXPLODE. That call swaps the rock for its blasts and resets the name, so one hit
 * explodes once.
 */
#include "obstacles/GiganticRock.h"

#include "app/SoundManager.h"
#include "obstacles/BodySprite.h"
#include "obstacles/DrawOrder.h"

GiganticRock::GiganticRock(zx::Node* layer_, b2World* world_) : BaseRock(layer_, world_) {
  readScreen();
  sprite = zx::Sprite::create("gigrock.png");  // its own image, not a sheet frame
  explosion = zx::Sprite::create();
  explosion2 = zx::Sprite::create();
  measureExplosion();
  explosionAnimation = zx::Animate::create(explosionFrames(explosionWidth, explosionHeight, kBlastDelay));
  // The blasts run at the same time on different sprites, so each has its own action.
  explosionAnimation2 = zx::Animate::create(explosionFrames(explosionWidth, explosionHeight, kBlastDelay));
  layer->addChild(explosion, drawOrder::kExplosions);
  layer->addChild(explosion2, drawOrder::kExplosions);
  createBody();
  // Without a readable outline the rock falls back to a box, so it can still be hit.
  if (!outlineFromFile("giganticrock")) boxFixture(0.0f, category::ROCK, category::ROCK_MASK);
  layer->addChild(sprite, drawOrder::kGiantRock);
}

// Moves sprite and body together; visibility, name and the body's enabled state are left alone.
void GiganticRock::setPosition(float x, float y) {
  sprite->setPosition(x, y);
  sprite->setTag(kind::ROCK);
  body->SetTransform(b2Vec2(x / ptm, y / ptm), 0);
}

int GiganticRock::getEnd() {
  return int(sprite->getContentSize().width * 0.5f);
}

void GiganticRock::update(zx::Vec2, float) {
  if (sprite->getName() != marker::EXPLODE) return;
  body->SetEnabled(false);
  zx::Vec2 p = sprite->getPosition();
  zx::Size s = sprite->getContentSize();
  // Two blasts at once, upper left and lower right of the rock.
  explosion->setPosition(p.x - 0.3f * s.width, p.y + 0.5f * s.height);
  // A 300 by 200 rock at (500, 300) gets blasts at (410, 400) and (590, 200).
  explosion2->setPosition(p.x + 0.3f * s.width, p.y - 0.5f * s.height);
  sprite->setVisible(false);
  explosion->restartAction(explosionAnimation);
  explosion2->restartAction(explosionAnimation2);
  sprite->setName(marker::NONE);
  SoundManager::getInstance()->playSound(SoundManager::EXPLOSION, false);
}

void GiganticRock::cleanUp() {}
