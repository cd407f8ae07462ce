#include "obstacles/BaseRock.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "app/SoundManager.h"
#include "engine/Animation.h"
#include "engine/SpriteFrame.h"
#include "obstacles/B2dShapeParser.h"
#include "obstacles/BodySprite.h"

BaseRock::BaseRock(zx::Node* layer_, b2World* world_) : layer(layer_), world(world_) {
  bodyDef.type = b2_kinematicBody;
}

void BaseRock::readScreen() {
  field = PlayFieldGeometry::current();
  origin = field.origin;
  ptm = field.ptm;
}

void BaseRock::measureExplosion() {
  auto probe = sheetSprite("exp1.png");
  zx::Size s = probe ? probe->getContentSize() : zx::Size();
  explosionWidth = int(s.width);
  explosionHeight = int(s.height);
  // Made now, not in flight.
  blast_ = zx::Animate::create(explosionFrames(explosionWidth, explosionHeight, kExplosionDelay));
}

void BaseRock::createBody() {
  bodyDef.userData.pointer = spriteUserData(sprite.get());
  body = world->CreateBody(&bodyDef);
}

bool BaseRock::outlineFromFile(const char* bodyName) {
  auto* parser = B2dShapeParser::getInstance();
  if (!parser->parseJSONfile("obsshape.json", 1)) return false;
  FixtureDefList defs = parser->fixtureFromJSON(bodyName, sprite.get(), 0.8f, 0.0f);
  for (auto& def : defs) {
    def.filter.categoryBits = category::ROCK;
    def.filter.maskBits = category::ROCK_MASK;
    body->CreateFixture(&def);
  }
  return true;
}

void BaseRock::boxFixture(float restitution, uint16_t categoryBits, uint16_t maskBits) {
  zx::Size cs = sprite->getContentSize();
  b2PolygonShape box;
  // A sprite whose image is missing has no size; keep Box2D's shape valid.
  float hx = cs.width * 0.5f / ptm, hy = cs.height * 0.5f / ptm;
  box.SetAsBox(hx > 0.01f ? hx : 0.01f, hy > 0.01f ? hy : 0.01f);
  fixtureDef.shape = &box;
  fixtureDef.restitution = restitution;
  fixtureDef.density = 0.8f;
  fixtureDef.friction = 0.2f;
  fixtureDef.userData.pointer = 0;
  fixtureDef.filter.categoryBits = categoryBits;
  fixtureDef.filter.maskBits = maskBits;
  body->CreateFixture(&fixtureDef);
  fixtureDef.shape = nullptr;  // the box lives on this stack frame only
}

zx::Ptr<zx::Animation> BaseRock::explosionFrames(int width, int height, float delay) {
  static const std::vector<std::string> names = {"exp1.png", "exp2.png", "exp3.png", "exp4.png",
                                                 "exp5.png", "exp6.png", "exp7.png"};
  // One animation per size and pace, made when the rocks are (it only reads
  // its frames), so an explosion in flight decodes and allocates no frames.
  // Frames of sheets loaded again since (another class) make it afresh.
  static auto* made = new std::map<std::tuple<int, int, float>, zx::Ptr<zx::Animation>>();
  const auto key = std::make_tuple(width, height, delay);
  const zx::Ptr<zx::SpriteFrame> first = zx::SpriteFrameCache::getInstance().getSpriteFrameByName(names[0]);
  auto it = made->find(key);
  if (it != made->end() && !it->second->frames.empty() && it->second->frames.front() == first)
    return it->second;
  auto animation = zx::Animation::createWithFrameNames(names, delay);
  // The blank last frame leaves the explosion sprite showing nothing.
  auto blank = zx::Sprite::create("dummy.png", zx::Rect(0, 0, float(width), float(height)));
  if (blank && blank->getSpriteFrame()) animation->frames.push_back(blank->getSpriteFrame());
  (*made)[key] = animation;
  return animation;
}

zx::Ptr<zx::Animate> BaseRock::explode(zx::Sprite* explosion) {
  body->SetEnabled(false);
  explosion->setPosition(sprite->getPosition());
  sprite->setVisible(false);
  explosion->restartAction(blast_);
  SoundManager::getInstance()->playSound(SoundManager::EXPLOSION, false);
  return blast_;
}
