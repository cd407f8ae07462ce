/*
 * Builds a cluster of ground boulders that acts as one obstacle. The main sprite carries the tag,
 * the name and the Box2D body; the other boulders are its children, so they move and hide with it.
 * The caller holds the arrays, the body pointer and the blast actions and passes them in. The main
 * boulder must exist before addBoulders and makeBody, which attach to it.
 */
#include "obstacles/GroundRockParts.h"

#include "app/SoundManager.h"
#include "obstacles/B2dShapeParser.h"
#include "obstacles/BaseRock.h"
#include "obstacles/BodySprite.h"

namespace groundrock {

zx::Ptr<zx::Sprite> mainBoulder(zx::Node* layer, const char* name) {
  auto sprite = sheetSprite("grndrock.png");
  sprite->setTag(kind::ROCK);
  sprite->setName(name);
  layer->addChild(sprite);
  return sprite;
}

void addBoulders(zx::Sprite* main, zx::Ptr<zx::Sprite>* boulders, int count) {
  for (int i = 0; i < count; ++i) {
    boulders[i] = sheetSprite("grndrock.png");
    main->addChild(boulders[i]);
  }
}

void addBlasts(zx::Node* layer, zx::Ptr<zx::Sprite>* blasts, int count) {
  for (int i = 0; i < count; ++i) {
    blasts[i] = zx::Sprite::create();
    layer->addChild(blasts[i]);
  }
}

// The body is created before the file is read, so `body` is set even when this returns false.
bool makeBody(b2World* world, zx::Sprite* sprite, std::initializer_list<const char*> shapes, b2Body*& body) {
  b2BodyDef def;
  def.type = b2_kinematicBody;
  def.userData.pointer = spriteUserData(sprite);
  body = world->CreateBody(&def);

  auto* parser = B2dShapeParser::getInstance();
  if (!parser->parseJSONfile("obsshape.json", 1)) return false;
  for (const char* name : shapes) {
    FixtureDefList defs = parser->fixtureFromJSON(name, sprite, 0.8f, 0.0f);
    for (auto& fd : defs) {
      fd.filter.categoryBits = category::ROCK;
      fd.filter.maskBits = category::GROUND_ROCK_MASK;
      body->CreateFixture(&fd);
    }
  }
  return true;
}

void place(zx::Sprite* sprite, b2Body* body, float ptm, zx::Vec2 pos) {
  sprite->setPosition(pos);
  // The backdrop re-places every cluster every frame; only a move needs
  // Box2D to recompute the outlines' bounds and look for new pairs.
  const b2Vec2 at(pos.x / ptm, pos.y / ptm);
  // An exact compare is enough, because the same pos and ptm divide to the same floats. With ptm
  // 64, (640, 128) becomes (10, 2), and a second call with it stops here.
  if (body->GetPosition() == at && body->GetAngle() == 0) return;
  body->SetTransform(at, 0);
}

void checkExplosion(zx::Sprite* sprite, b2Body* body, zx::Size blastSize, zx::Ptr<zx::Sprite>* boulders,
                    int boulderCount, zx::Ptr<zx::Sprite>* blasts, zx::Ptr<zx::Animate>* blastActions,
                    const char* armedName) {
  if (sprite->getName() != marker::EXPLODE) return;
  body->SetEnabled(false);
  auto animation = BaseRock::explosionFrames(int(blastSize.width), int(blastSize.height), 0.075f);
  SoundManager::getInstance()->playSound(SoundManager::EXPLOSION, false);
  // Slot 0 is the main boulder's, so `blasts` and `blastActions` must hold one entry more than
  // `boulders`: three boulders need four.
  const int blastCount = boulderCount + 1;
  for (int k = 0; k < blastCount; ++k) blastActions[k] = zx::Animate::create(animation);
  const zx::Vec2 p = sprite->getPosition();
  blasts[0]->setPosition(p);
  for (int k = 0; k < boulderCount; ++k) blasts[k + 1]->setPosition(p - boulders[k]->getPosition());
  sprite->setVisible(false);
  for (int k = 0; k < blastCount; ++k) blasts[k]->runAction(blastActions[k]);
  sprite->setName(armedName);
}

}  // namespace groundrock
