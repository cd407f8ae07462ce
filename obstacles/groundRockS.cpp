#include "obstacles/groundRockS.h"

#include "engine/Director.h"
#include "obstacles/BodySprite.h"
#include "obstacles/GroundRockParts.h"

void groundRockS::init(zx::Node* layer, b2World* physicsWorld, zx::Vec2 pos) {
  ptm = zx::Director::getInstance().getVisibleSize().width / 20.0f;
  blastSize = sheetSprite("exp1.png")->getContentSize();

  sprite = groundrock::mainBoulder(layer, marker::GROUND_ROCK_S);
  groundrock::addBoulders(sprite.get(), children, 3);
  zx::Size c = children[0]->getContentSize();
  children[0]->setPosition(0.85f * c.width, 0.15f * c.height);
  children[1]->setPosition(0.2f * c.width, -0.05f * c.height);
  children[2]->setPosition(1.15f * c.width, -0.05f * c.height);
  groundrock::addBlasts(layer, blasts, 4);

  groundrock::makeBody(physicsWorld, sprite.get(),
                       {"groundrocks1", "groundrocks2", "groundrocks3", "groundrocks4"}, body);
  // Sit the cluster on the ground: half the sprite, the children's drop, half again.
  pos.y += 1.05f * sprite->getContentSize().height;
  setPos(pos);
}

void groundRockS::setPos(zx::Vec2 pos) {
  groundrock::place(sprite.get(), body, ptm, pos);
}

void groundRockS::reinit() {
  sprite->setVisible(true);
  body->SetEnabled(true);
}

void groundRockS::checkExplosion() {
  groundrock::checkExplosion(sprite.get(), body, blastSize, children, 3, blasts, blastActions,
                             marker::GROUND_ROCK_S);
}
