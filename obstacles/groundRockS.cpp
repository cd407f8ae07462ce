#include "obstacles/groundRockS.h"

#include "app/SoundManager.h"
#include "engine/Director.h"
#include "obstacles/B2dShapeParser.h"
#include "obstacles/BaseRock.h"
#include "obstacles/BodySprite.h"

namespace {
const char* const kShapes[4] = {"groundrocks1", "groundrocks2", "groundrocks3", "groundrocks4"};
}

void groundRockS::init(zx::Node* layer, b2World* physicsWorld, zx::Vec2 pos) {
  ptm = zx::Director::getInstance().getVisibleSize().width / 20.0f;
  blastSize = sheetSprite("exp1.png")->getContentSize();

  sprite = sheetSprite("grndrock.png");
  sprite->setTag(kind::ROCK);
  sprite->setName("grS");
  layer->addChild(sprite);

  for (auto& child : children) {
    child = sheetSprite("grndrock.png");
    sprite->addChild(child);
  }
  zx::Size c = children[0]->getContentSize();
  children[0]->setPosition(0.85f * c.width, 0.15f * c.height);
  children[1]->setPosition(0.2f * c.width, -0.05f * c.height);
  children[2]->setPosition(1.15f * c.width, -0.05f * c.height);

  for (auto& blast : blasts) {
    blast = zx::Sprite::create();
    layer->addChild(blast);
  }

  b2BodyDef def;
  def.type = b2_kinematicBody;
  def.userData.pointer = spriteUserData(sprite.get());
  body = physicsWorld->CreateBody(&def);

  auto* parser = B2dShapeParser::getInstance();
  if (parser->parseJSONfile("obsshape.json", 1)) {
    for (const char* name : kShapes) {
      FixtureDefList defs = parser->fixtureFromJSON(name, sprite.get(), 0.8f, 0.0f);
      for (auto& fd : defs) {
        fd.filter.categoryBits = category::ROCK;
        fd.filter.maskBits = category::GROUND_ROCK_MASK;
        body->CreateFixture(&fd);
      }
    }
  }
  // Sit the cluster on the ground: half the sprite, the children's drop, half again.
  pos.y += 1.05f * sprite->getContentSize().height;
  setPos(pos);
}

void groundRockS::setPos(zx::Vec2 pos) {
  sprite->setPosition(pos);
  body->SetTransform(b2Vec2(pos.x / ptm, pos.y / ptm), 0);
}

void groundRockS::reinit() {
  sprite->setVisible(true);
  body->SetEnabled(true);
}

void groundRockS::checkExplosion() {
  if (sprite->getName() != "explode") return;
  body->SetEnabled(false);
  auto animation = BaseRock::explosionFrames(int(blastSize.width), int(blastSize.height), 0.075f);
  SoundManager::getInstance()->playSound(SoundManager::EXPLOSION, false);
  for (auto& action : blastActions) action = zx::Animate::create(animation);
  zx::Vec2 p = sprite->getPosition();
  blasts[0]->setPosition(p);
  for (int k = 0; k < 3; ++k) blasts[k + 1]->setPosition(p - children[k]->getPosition());
  sprite->setVisible(false);
  for (int k = 0; k < 4; ++k) blasts[k]->runAction(blastActions[k]);
  sprite->setName("grS");
}
