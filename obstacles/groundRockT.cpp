#include "obstacles/groundRockT.h"

#include "engine/Director.h"
#include "obstacles/BodySprite.h"
#include "obstacles/GroundRockParts.h"

void groundRockT::init(zx::Node* layer, b2World* physicsWorld, zx::Vec2 pos) {
  ptm = zx::Director::getInstance().getVisibleSize().width / 20.0f;
  blastSize = sheetSprite("exp1.png")->getContentSize();

  sprite = groundrock::mainBoulder(layer, marker::GROUND_ROCK_T);
  groundrock::addBoulders(sprite.get(), children, 2);
  zx::Size c = children[0]->getContentSize();
  children[0]->setPosition(0, 0.2f * c.height);
  zx::Size c2 = children[1]->getContentSize();
  children[1]->setPosition(0.9f * c2.width, 0.2f * c2.height);
  groundrock::addBlasts(layer, blasts, 3);

  // Without outlines the cluster cannot be hit and stays where it was made.
  if (!groundrock::makeBody(physicsWorld, sprite.get(), {"groundrock", "groundrock1", "groundrock2"}, body))
    return;
  pos.y += 0.8f * sprite->getContentSize().height;
  setPos(pos);
}

void groundRockT::setPos(zx::Vec2 pos) {
  groundrock::place(sprite.get(), body, ptm, pos);
}

void groundRockT::reinit() {
  sprite->setVisible(true);
  body->SetEnabled(true);
}

void groundRockT::checkExplosion() {
  groundrock::checkExplosion(sprite.get(), body, blastSize, children, 2, blasts, blastActions,
                             marker::GROUND_ROCK_T);
}
