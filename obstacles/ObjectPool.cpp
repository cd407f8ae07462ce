/*
 * Hands out rocks, fireballs and coins, taking the one idle longest and building a new one only
 * when the list of that kind is empty. A returned object keeps its sprite and body, but the sprite
 * is hidden and the body disabled; taking it out enables the body again. For rocks and fireballs,
 * showing the main sprite is left to the user. Building needs the layer and world that a Binding
 * sets, and objects in use are not tracked here.
 */
#include "obstacles/ObjectPool.h"

#include <vector>

#include "engine/Log.h"
#include "obstacles/BodySprite.h"
#include "obstacles/Coin.h"
#include "obstacles/FireBall.h"
#include "obstacles/GiganticRock.h"
#include "obstacles/GravityRock.h"
#include "obstacles/NormalRock.h"
#include "obstacles/SpinnerRock.h"
#include "obstacles/VolcanoRock.h"

ObjectPool* ObjectPool::getInstance() {
  static ObjectPool* pool = new ObjectPool();
  return pool;
}

ObjectPool::Binding::Binding(zx::Node* layer, b2World* world) : layer_(layer), world_(world) {
  ObjectPool* pool = getInstance();
  pool->layer_ = layer;
  pool->world_ = world;
}

ObjectPool::Binding::~Binding() {
  ObjectPool* pool = getInstance();
  // The idle objects go first, while the world their bodies live in still exists.
  pool->clearAll();
  // A later binding (another play field) keeps the pool.
  if (pool->layer_ == layer_ && pool->world_ == world_) {
    pool->layer_ = nullptr;
    pool->world_ = nullptr;
  }
}

namespace {

// Only the body is revived here. Position, tag and the rest of a reused rock's state still come
// from its last use until its setPosition runs.
template <class T>
T* takeOrBuild(FifoList<T>& list, zx::Node* layer, b2World* world) {
  if (list.empty()) return new T(layer, world);
  T* rock = list.pop_front();
  rock->body->SetEnabled(true);
  return rock;
}

template <class T>
bool giveBack(FifoList<T>& list, BaseRock* rock) {
  // The class is checked before anything changes, so on a mismatch the rock stays as it was and
  // joins no list.
  T* typed = dynamic_cast<T*>(rock);
  if (!typed) return false;
  rock->sprite->setVisible(false);
  rock->body->SetEnabled(false);
  list.push_back(typed);
  return true;
}

template <class T>
void deleteAll(FifoList<T>& list) {
  while (!list.empty()) delete list.pop_front();
}

}  // namespace

BaseRock* ObjectPool::getResource(int type) {
  if (type < rocktype::NORMAL || type > rocktype::GIGANTIC) return nullptr;
  if (!layer_ || !world_) {
    zx::log("ObjectPool: no play field set, cannot build rock type %d", type);
    return nullptr;
  }
  switch (type) {
    case rocktype::NORMAL:
      return takeOrBuild(normalRocks, layer_, world_);
    case rocktype::GRAVITY: {
      // Read before takeOrBuild, which may pop the last idle rock: with one waiting, the list is
      // already empty afterwards although the rock is a reused one.
      bool reuse = !gravityRocks.empty();
      GravityRock* rock = takeOrBuild(gravityRocks, layer_, world_);
      if (reuse) {
        // takeOrBuild knows only the rock's own body, so the field's body and sprite, switched off
        // in returnResource, are revived here.
        rock->fieldBody->SetEnabled(true);
        rock->fieldSprite->setVisible(true);
      }
      return rock;
    }
    case rocktype::VOLCANO:
      return takeOrBuild(volcanoRocks, layer_, world_);
    case rocktype::SPINNER:
      return takeOrBuild(spinnerRocks, layer_, world_);
    // Only GIGANTIC gets this far, since the range check above has turned away the codes without a
    // case.
    default:
      return takeOrBuild(giganticRocks, layer_, world_);
  }
}

void ObjectPool::returnResource(BaseRock* rock, int type) {
  if (!rock) return;
  bool ok = true;
  switch (type) {
    case rocktype::NORMAL:
      ok = giveBack(normalRocks, rock);
      break;
    case rocktype::GRAVITY:
      // giveBack switches off only the rock itself, so its field is switched off first. If the
      // cast fails, giveBack fails too and the mismatch is logged.
      if (auto* g = dynamic_cast<GravityRock*>(rock)) {
        g->fieldSprite->setVisible(false);
        g->fieldBody->SetEnabled(false);
      }
      ok = giveBack(gravityRocks, rock);
      break;
    case rocktype::VOLCANO:
      ok = giveBack(volcanoRocks, rock);
      break;
    case rocktype::SPINNER:
      ok = giveBack(spinnerRocks, rock);
      break;
    case rocktype::GIGANTIC:
      ok = giveBack(giganticRocks, rock);
      break;
    default:
      return;
  }
  // Filing a rock under the wrong kind would hand it out as another class.
  if (!ok) zx::log("ObjectPool: rock returned with wrong type code %d, not pooled", type);
}

FireBall* ObjectPool::getfireBall() {
  if (fireBalls.empty()) {
    if (!layer_ || !world_) {
      zx::log("ObjectPool: no play field set, cannot build a fireball");
      return nullptr;
    }
    // The arguments run world, layer here, the reverse of the rocks and coins.
    return new FireBall(world_, layer_);
  }
  FireBall* ball = fireBalls.pop_front();
  ball->body->SetEnabled(true);
  return ball;
}

void ObjectPool::returnfireBall(FireBall* ball) {
  if (!ball) return;
  ball->sprite->setVisible(false);
  ball->body->SetEnabled(false);
  fireBalls.push_back(ball);
}

Coin* ObjectPool::getCoin() {
  if (coins.empty()) {
    if (!layer_ || !world_) {
      zx::log("ObjectPool: no play field set, cannot build a coin");
      return nullptr;
    }
    return new Coin(layer_, world_);
  }
  Coin* coin = coins.pop_front();
  coin->sprite->setVisible(true);
  // Scale, colour and velocity may be left over from the coin's last use. The name was already
  // reset in returnCoin.
  coin->sprite->setScale(1.0f);
  coin->sprite->setColor(zx::Color3B(255, 255, 255));
  coin->body->SetEnabled(true);
  coin->body->SetLinearVelocity(b2Vec2(0, 0));
  return coin;
}

void ObjectPool::returnCoin(Coin* coin) {
  if (!coin) return;
  coin->sprite->setVisible(false);
  coin->sprite->setName(marker::NONE);
  coin->body->SetEnabled(false);
  coins.push_back(coin);
}

void ObjectPool::buildAhead(size_t coinCount, size_t fireBallCount) {
  if (!layer_ || !world_) return;
  // All of them live at once before they go idle, so Box2D's broad phase
  // (its tree and its buffer of moved bodies) grows here to hold them all:
  // a run taking them out later finds the room made.
  std::vector<Coin*> newCoins;
  // The loops count these along with the idle ones, as nothing enters the pool until both are
  // done: with 5 idle coins and a coinCount of 192, 187 are built.
  std::vector<FireBall*> newBalls;
  while (coins.size() + newCoins.size() < coinCount) newCoins.push_back(new Coin(layer_, world_));
  while (fireBalls.size() + newBalls.size() < fireBallCount) newBalls.push_back(new FireBall(world_, layer_));
  for (Coin* c : newCoins) returnCoin(c);
  for (FireBall* b : newBalls) returnfireBall(b);
}

void ObjectPool::clearAll() {
  deleteAll(normalRocks);
  deleteAll(gravityRocks);
  deleteAll(volcanoRocks);
  deleteAll(fireBalls);
  deleteAll(giganticRocks);
  deleteAll(spinnerRocks);
  deleteAll(coins);
}
