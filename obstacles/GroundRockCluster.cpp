/*
 * Builds a boulder cluster from a definition and keeps its sprite and kinematic body together.
 * After init, setPos moves both, checkExplosion watches the sprite's name for the explode marker,
 * and reinit brings a blasted cluster back. Sprites work in play-field units and the body in
 * metres, with ptm converting between them.
 */
#include "obstacles/GroundRockCluster.h"

#include <algorithm>

#include "app/SoundManager.h"
#include "obstacles/B2dShapeParser.h"
#include "obstacles/BaseRock.h"
#include "obstacles/BodySprite.h"
#include "obstacles/DrawOrder.h"
#include "obstacles/PlayFieldGeometry.h"

void GroundRockCluster::init(zx::Node* layer, b2World* physicsWorld, zx::Vec2 pos) {
  ptm = PlayFieldGeometry::current().ptm;
  blastSize = sheetSprite("exp1.png")->getContentSize();

  sprite = sheetSprite("grndrock.png");
  sprite->setTag(kind::ROCK);
  sprite->setName(def_->name);
  layer->addChild(sprite);
  children.resize(def_->boulderCount);
  for (auto& boulder : children) {
    boulder = sheetSprite("grndrock.png");
    sprite->addChild(boulder);
  }
  // Offsets scale by the boulder's own size: 0.5 across a 200-wide boulder puts it at x = 100.
  for (int i = 0; i < def_->boulderCount; ++i) {
    const zx::Size c = children[i]->getContentSize();
    children[i]->setPosition(def_->boulderAt[i].x * c.width, def_->boulderAt[i].y * c.height);
  }
  blasts.resize(def_->boulderCount + 1);
  for (auto& blast : blasts) {
    blast = zx::Sprite::create();
    layer->addChild(blast, drawOrder::kExplosions);
  }
  // Made now and started afresh at each blast: nothing is allocated in flight.
  const auto animation =
      BaseRock::explosionFrames(int(blastSize.width), int(blastSize.height), BaseRock::kExplosionDelay);
  blastActions.clear();
  for (size_t k = 0; k < blasts.size(); ++k) blastActions.push_back(zx::Animate::create(animation));

  // makeBody creates the body before it reads the file, so setPos has one to move even when no
  // outlines came.
  if (!makeBody(physicsWorld) && !def_->placedWithoutOutlines) return;
  // Only init adds the rise; later setPos calls must pass the final position.
  pos.y += def_->rise * sprite->getContentSize().height;
  setPos(pos);
}

bool GroundRockCluster::makeBody(b2World* world) {
  b2BodyDef bodyDef;
  bodyDef.type = b2_kinematicBody;
  bodyDef.userData.pointer = spriteUserData(sprite.get());
  body = world->CreateBody(&bodyDef);

  auto* parser = B2dShapeParser::getInstance();
  if (!parser->parseJSONfile("obsshape.json", 1)) return false;
  for (int i = 0; i < def_->outlineCount; ++i) {
    FixtureDefList defs = parser->fixtureFromJSON(def_->outlines[i], sprite.get(), 0.8f, 0.0f);
    for (auto& fd : defs) {
      fd.filter.categoryBits = category::ROCK;
      fd.filter.maskBits = category::GROUND_ROCK_MASK;
      // Box2D clones the shape here, so defs need not outlive the loop.
      body->CreateFixture(&fd);
    }
  }
  return true;
}

void GroundRockCluster::setPos(zx::Vec2 pos) {
  sprite->setPosition(pos);
  // The backdrop re-places every cluster every frame; only a move needs
  // Box2D to recompute the outlines' bounds and look for new pairs.
  const b2Vec2 at(pos.x / ptm, pos.y / ptm);
  if (body->GetPosition() == at && body->GetAngle() == 0) return;
  body->SetTransform(at, 0);
}

// The first outline replaces the sprite's top even when lower: with a box top of 300 and outlines
// reaching 250 and 270, the result is 270. Bounds come from shape and transform, so a disabled
// body still answers.
float GroundRockCluster::top() const {
  const zx::Rect box = sprite->getBoundingBox();
  float highest = box.getMaxY();
  bool outlined = false;
  for (const b2Fixture* f = body ? body->GetFixtureList() : nullptr; f; f = f->GetNext()) {
    for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
      b2AABB bounds;
      f->GetShape()->ComputeAABB(&bounds, body->GetTransform(), i);
      highest = outlined ? std::max(highest, bounds.upperBound.y * ptm) : bounds.upperBound.y * ptm;
      outlined = true;
    }
  }
  return highest;
}

// Undoes the hiding and disabling done by checkExplosion, which has already restored the armed
// name.
void GroundRockCluster::reinit() {
  sprite->setVisible(true);
  body->SetEnabled(true);
}

void GroundRockCluster::checkExplosion() {
  if (sprite->getName() != marker::EXPLODE) return;
  // Box2D forbids this while the world is stepping, so call checkExplosion outside contact
  // callbacks.
  body->SetEnabled(false);
  SoundManager::getInstance()->playSound(SoundManager::EXPLOSION, false);
  const zx::Vec2 p = sprite->getPosition();
  blasts[0]->setPosition(p);
  for (size_t k = 0; k < children.size(); ++k) blasts[k + 1]->setPosition(p - children[k]->getPosition());
  sprite->setVisible(false);
  for (size_t k = 0; k < blasts.size(); ++k) blasts[k]->restartAction(blastActions[k]);
  sprite->setName(def_->name);
}
