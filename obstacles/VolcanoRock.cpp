#include "obstacles/VolcanoRock.h"

#include <algorithm>

#include "engine/Random.h"
#include "obstacles/BodySprite.h"
#include "obstacles/DrawOrder.h"
#include "obstacles/FireBall.h"
#include "obstacles/ObjectPool.h"

namespace {
const char* const kDirectionNames[3] = {marker::FIREBALL_RISING, marker::FIREBALL_LEVEL,
                                        marker::FIREBALL_FALLING};
}

VolcanoRock::VolcanoRock(zx::Node* layer_, b2World* world_) : BaseRock(layer_, world_) {
  sprite = sheetSprite("volrock.png");
  readScreen();
  explosion = zx::Sprite::create();
  measureExplosion();
  layer->addChild(explosion, drawOrder::kExplosions);
  createBody();
  if (!outlineFromFile("volcanorock")) boxFixture(0.0f, category::DEFAULT, category::DEFAULT_MASK);
  layer->addChild(sprite);
}

VolcanoRock::~VolcanoRock() {
  // Fireballs still attached belong to this rock, not to the pool.
  for (int i = 0; i < 3; ++i) {
    if (launched[i]) delete slotFireBalls[i];
  }
}

void VolcanoRock::setPosition(float x, float y) {
  directionChoice = zx::random01();
  nextDirection = directionChoice < 0.5f ? 0 : 2;
  sinceLastLaunch = 0;
  lastLaunchX = 0;
  for (bool& l : launched) l = false;
  rockPosition = zx::Vec2(x, y);
  sprite->setPosition(x, y);
  sprite->setTag(kind::ROCK);
  // An exploded rock goes to the pool still named EXPLODED; without this reset it would not fire
  // after being reused.
  sprite->setName(marker::NONE);
  body->SetTransform(b2Vec2(x / ptm, y / ptm), 0);
}

int VolcanoRock::getEnd() {
  return int(sprite->getContentSize().width * 0.5f);
}

void VolcanoRock::update(zx::Vec2 o, float) {
  // It fires once within the view, and no sooner than a 16:9 view would
  // show it: on a wider screen the fireballs come as far ahead of the copter.
  const float W = std::min(field.size.width, field.reference.width), H = field.size.height;
  for (int i = 0; i < 3; ++i) {
    bool inWindow =
        rockPosition.x - o.x < 0.95f * W && rockPosition.y - o.y < 0.9f * H && o.y < rockPosition.y;
    // A fireball every 4 m (a fifth of a reference width) the view moves on.
    bool spaced = sinceLastLaunch == 0 || sinceLastLaunch > field.reference.width / 5.0f;
    if (inWindow && spaced && !launched[i] && sprite->getName() != marker::EXPLODED) {
      FireBall* ball = ObjectPool::getInstance()->getfireBall();
      if (!ball) break;
      slotFireBalls[i] = ball;
      ball->sprite->setName(kDirectionNames[nextDirection]);
      ball->LaunchFireBall(sprite->getPositionX() - 0.5f * sprite->getContentSize().width,
                           sprite->getPositionY());
      launched[i] = true;
      lastLaunchX = o.x;
      nextDirection += directionChoice < 0.5f ? 1 : -1;
      // Three launches run 0,1,2 or 2,1,0; keep the index in range anyway.
      if (nextDirection < 0) nextDirection = 0;
      if (nextDirection > 2) nextDirection = 2;
      break;
    }
    if (lastLaunchX != o.x && lastLaunchX != 0) sinceLastLaunch = o.x - lastLaunchX;
    if (launched[i]) slotFireBalls[i]->updateFireBall();
  }
  if (sprite->getName() == marker::EXPLODE) {
    explosionAnimation = explode(explosion.get());
    sprite->setName(marker::EXPLODED);  // fires no more; balls in the air fly on
  }
}

void VolcanoRock::cleanUp() {
  for (int i = 0; i < 3; ++i) {
    if (launched[i] && slotFireBalls[i] && slotFireBalls[i]->inFlight) {
      // The sprite outlives its stay in the pool, so the flicker has to be ended before the ball
      // is handed back.
      slotFireBalls[i]->sprite->stopActionByTag(FireBall::kFlickerTag);
      slotFireBalls[i]->inFlight = false;
      ObjectPool::getInstance()->returnfireBall(slotFireBalls[i]);
      launched[i] = false;
    }
    slotFireBalls[i] = nullptr;
  }
  for (bool& l : launched) l = false;
}
