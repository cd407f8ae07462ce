#include "obstacles/CoinMaker.h"

#include <cmath>

#include "app/SoundManager.h"
#include "engine/Action.h"
#include "engine/Label.h"
#include "engine/Random.h"
#include "obstacles/BaseRock.h"
#include "obstacles/BodySprite.h"
#include "obstacles/Coin.h"
#include "obstacles/DrawOrder.h"
#include "obstacles/GravityRock.h"
#include "obstacles/ObjectPool.h"
#include "obstacles/ObstaclePattern.h"
#include "obstacles/PlayFieldGeometry.h"

namespace {
// Enough room that placing and recycling coins never grows the lists mid-flight.
constexpr size_t kListRoom = 64;

// A kinematic body keeps its velocity until told otherwise, so a coin the magnet was pulling must
// be stopped before it is reused.
void returnToPool(Coin* coin) {
  coin->body->SetLinearVelocity(b2Vec2(0, 0));
  ObjectPool::getInstance()->returnCoin(coin);
}
}  // namespace

CoinMaker::CoinMaker() {
  rockCoins.reserve(kListRoom);
  gravityCoins.reserve(kListRoom);
  screenCoins.reserve(kListRoom);
  coinCount = 0;
  coinMultiplier = 1;
  lastOffset = zx::Vec2(0, 0);
  coinHeight = sheetSprite("coin.png")->getContentSize().height;
  ptm = PlayFieldGeometry::current().ptm;
  coins4screen();
}

// Deletes only the coins still listed here; those handed back have already left the lists.
CoinMaker::~CoinMaker() {
  for (Coin* c : rockCoins) delete c;
  for (Coin* c : gravityCoins) delete c;
  for (Coin* c : screenCoins) delete c;
}

// A null from the pool is not listed, so the lists hold no null; callers stop placing when they
// get one.
Coin* CoinMaker::takeCoin(std::vector<Coin*>& list) {
  Coin* coin = ObjectPool::getInstance()->getCoin();
  if (coin) list.push_back(coin);
  return coin;
}

void CoinMaker::placeCoins(ObstaclePattern* pattern) {
  placeOnRocks(pattern);
}

namespace {
// The way through a wall passes its inner rock, over the low wall and under
// the high one. Rows lie on the way's crest over each low wall: on a rock in
// the lower half of its lane and not at its bottom edge (this fraction of the
// lane's height), where the wall's outer rock stands beside the way.
constexpr float kEdgeBand = 0.25f;

bool carriesRows(const BaseRock& rock) {
  const float H = PlayFieldGeometry::current().size.height;
  if (H <= 0) return true;
  const float y = rock.sprite->getPositionY() / H;
  const float inLane = y - std::floor(y);
  return inLane >= kEdgeBand && inLane <= 0.5f;
}
}  // namespace

void CoinMaker::placeOnRocks(ObstaclePattern* pattern) {
  int rows = zx::random01() <= 0.4f ? 2 : 1;
  for (int i = 0; i < pattern->rockCount && i < ObstaclePattern::kMaxRocks; ++i) {
    BaseRock* rock = pattern->rocks[i];
    if (!rock) continue;
    const int type = pattern->rockTypes[i];
    if (type != rocktype::GRAVITY && !carriesRows(*rock)) continue;
    switch (type) {
      case rocktype::NORMAL:
      case rocktype::VOLCANO:
        onRock(rock, rows, 3);
        break;
      case rocktype::GIGANTIC:
        onRock(rock, rows, 9);
        break;
      case rocktype::GRAVITY:
        onGravityRock(rock);
        break;
      default:  // spinners carry no coins
        break;
    }
  }
}

namespace {
// A rock's first row of coins lies this far (in view heights) from it: about
// where a copter flying the way through past the rock has its middle.
constexpr float kCoinGap = 0.2f;
}  // namespace

void CoinMaker::onRock(BaseRock* rock, int rows, int perRow) {
  const float H = PlayFieldGeometry::current().size.height;
  zx::Vec2 p = rock->sprite->getPosition();
  zx::Size s = rock->sprite->getContentSize();
  float left = p.x - 0.5f * s.width;
  float step = perRow == 3 ? 0.25f : 0.1f;
  // The way through passes a rock on its open side, over a rock in the lower
  // half of its lane and under one in the upper half (lanes are a view height
  // each): the coins lie on it, the second row a coin further out.
  const float inLane = H > 0 ? p.y / H - std::floor(p.y / H) : 0;
  const float side = inLane > 0.5f ? -1.0f : 1.0f;
  for (int r = 0; r < rows; ++r) {
    for (int k = 1; k <= perRow; ++k) {
      Coin* coin = takeCoin(rockCoins);
      if (!coin) return;
      coin->setPosition(left + float(k) * step * s.width,
                        p.y + side * (0.5f * s.height + kCoinGap * H + float(r) * coinHeight));
    }
  }
}

void CoinMaker::onGravityRock(BaseRock* rock) {
  auto* gravity = dynamic_cast<GravityRock*>(rock);
  // The bob height is half the height of the rock's field; if the cast fails, the previous
  // bobDistance stays in use.
  if (gravity) bobDistance = gravity->fieldSprite->getContentSize().height * 0.5f;
  Coin* coin = takeCoin(gravityCoins);
  if (!coin) return;
  coin->sprite->setScale(1.1f);
  coin->sprite->setColor(zx::Color3B(255, 200, 200));
  zx::Vec2 p = rock->sprite->getPosition();
  coin->setPosition(p.x, p.y + 0.6f * rock->sprite->getContentSize().height);
  // Equal moves up and down bring the coin back to its start each second, so the bob does not
  // drift.
  coin->sprite->runAction(
      zx::RepeatForever::create(zx::Sequence::create(zx::MoveBy::create(0.5f, zx::Vec2(0, bobDistance)),
                                                     zx::MoveBy::create(0.5f, zx::Vec2(0, -bobDistance)))));
}

void CoinMaker::coins4screen() {
  const zx::Size vs = PlayFieldGeometry::current().size;
  int a = int(zx::random01() * 10.0f);
  int n = a + 1;
  if (n <= 3) n = a + 4;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < n; ++j) {
      Coin* coin = takeCoin(screenCoins);
      if (!coin) return;
      float w = coin->sprite->getContentSize().width;
      coin->setPosition(lastOffset.x + vs.width + 1.5f * w * float(j),
                        4.2f * vs.height + 1.5f * coinHeight * float(i));
    }
  }
}

namespace {
zx::Ptr<zx::Label> makeBonusText(const char* text, float coinHeight) {
  auto label = zx::Label::createWithTTF(text, "fonts/SubHeading.ttf", 5.0f * coinHeight);
  label->setTextColor(zx::Color4B(218, 165, 32, 255));
  return label;
}

// The fade ends 0.1 s before the move, so the text is already invisible when the whole rise
// finishes.
zx::Ptr<zx::FiniteTimeAction> bonusRise() {
  return zx::Spawn::create({zx::FadeOut::create(0.65f), zx::MoveBy::create(0.75f, zx::Vec2(0, 20))});
}
}  // namespace

void CoinMaker::buildBonusLabels(zx::Node* layer) {
  for (size_t i = 0; i < bonus_.size(); ++i) {
    BonusLabel& b = bonus_[i];
    // The first kBonusLabels slots read "+5" and the rest "+10"; showBonusLabel() relies on this
    // split to find its slot.
    b.label = makeBonusText(int(i) < kBonusLabels ? "+5" : "+10", coinHeight);
    b.label->getContentSize();  // rendered now
    b.label->setVisible(false);
    zx::Label* label = b.label.get();
    b.rise = zx::Sequence::create(bonusRise(), zx::CallFunc::create([label] { label->setVisible(false); }));
    layer->addChild(b.label, drawOrder::kBonusLabels);
  }
}

// Must run while the coin is still in play, as it reads the sprite's position.
void CoinMaker::showBonusLabel(Coin* coin) {
  const zx::Vec2 at = coin->sprite->getPosition() + zx::Vec2(10, 10);
  const int text = coinMultiplier == 1 ? 0 : 1;
  BonusLabel& b = bonus_[size_t(text * kBonusLabels + nextBonus_)];
  if (!b.label) {
    // No play field built them (a bare rules object): one made for the occasion.
    auto label = makeBonusText(text == 0 ? "+5" : "+10", coinHeight);
    label->setPosition(at);
    coin->layer->addChild(label, drawOrder::kBonusLabels);
    label->runAction(zx::Sequence::create(bonusRise(), zx::RemoveSelf::create()));
    return;
  }
  // When all are still rising the oldest one starts again here.
  nextBonus_ = (nextBonus_ + 1) % kBonusLabels;
  b.label->setPosition(at);
  // The last rise left the label faded out and moved up, so opacity and place are both set again
  // before it restarts.
  b.label->setOpacity(255);
  b.label->setVisible(true);
  b.label->restartAction(b.rise);
}

void CoinMaker::update(zx::Vec2 offset) {
  // Stored first, since a new grid made later in this call is placed from it.
  lastOffset = offset;
  auto* sound = SoundManager::getInstance();

  // Bonus coins bob by action; their bodies follow the sprite.
  for (Coin* c : gravityCoins) {
    // A pulled coin is skipped: moving its body back to the sprite would undo the magnet's pull.
    if (c->sprite->getName() != marker::COIN_MAG) {
      c->body->SetTransform(b2Vec2(c->sprite->getPositionX() / ptm, c->sprite->getPositionY() / ptm), 0);
    }
  }

  // Each pass keeps the list's order and drops what it handled.
  auto sweep = [](std::vector<Coin*>& list, auto&& handled) {
    size_t keep = 0;
    for (size_t i = 0; i < list.size(); ++i) {
      if (!handled(list[i])) list[keep++] = list[i];
    }
    list.resize(keep);
  };

  // Coins behind the camera go first, so one that was touched but has already passed the left edge
  // is not counted.
  sweep(rockCoins, [&](Coin* c) {
    if (c->sprite->getPositionX() >= offset.x) return false;
    returnToPool(c);
    return true;
  });
  sweep(gravityCoins, [&](Coin* c) {
    if (c->sprite->getPositionX() >= offset.x) return false;
    // The endless bob must stop here, or it would go on moving the sprite after its return to the
    // pool.
    c->sprite->stopAllActions();
    returnToPool(c);
    return true;
  });
  sweep(rockCoins, [&](Coin* c) {
    if (c->sprite->getName() != marker::COIN) return false;
    sparkles.burst(c->sprite->getPosition());
    coinCount += coinMultiplier;
    returnToPool(c);
    sound->playSound(SoundManager::COIN, false);
    return true;
  });
  sweep(gravityCoins, [&](Coin* c) {
    if (c->sprite->getName() != marker::COIN) return false;
    sparkles.burst(c->sprite->getPosition());
    // A gravity coin is worth five: with a multiplier of 2 it adds 10, matching the "+10" label.
    coinCount += 5 * coinMultiplier;
    c->sprite->stopAllActions();
    sound->playSound(SoundManager::COIN, false);
    showBonusLabel(c);
    returnToPool(c);
    return true;
  });
  sweep(screenCoins, [&](Coin* c) {
    if (c->sprite->getPositionX() >= offset.x) return false;
    returnToPool(c);
    return true;
  });
  sweep(screenCoins, [&](Coin* c) {
    if (c->sprite->getName() != marker::COIN) return false;
    sparkles.burst(c->sprite->getPosition());
    coinCount += coinMultiplier;
    sound->playSound(SoundManager::COIN, false);
    returnToPool(c);
    return true;
  });
  // A new grid appears only once the whole previous one has been collected or passed.
  if (screenCoins.empty()) coins4screen();

  // Coins the magnet pulls move with their bodies; the rest stay put.
  auto follow = [this](Coin* c) {
    // Box2D works in metres, so the position is scaled back by ptm to play-field units.
    b2Vec2 p = c->body->GetPosition();
    c->sprite->setPosition(p.x * ptm, p.y * ptm);
  };
  for (Coin* c : rockCoins) follow(c);
  for (Coin* c : screenCoins) follow(c);
  for (Coin* c : gravityCoins) {
    if (c->sprite->getName() == marker::COIN_MAG) follow(c);
  }
}

void CoinMaker::cleanUp() {
  for (Coin* c : rockCoins) returnToPool(c);
  for (Coin* c : gravityCoins) {
    c->sprite->stopAllActions();
    returnToPool(c);
  }
  for (Coin* c : screenCoins) {
    c->sprite->stopAllActions();
    returnToPool(c);
  }
  rockCoins.clear();
  gravityCoins.clear();
  screenCoins.clear();
  // Reset before coins4screen(), so the new grid starts one view width from zero and not from
  // where the last run ended.
  lastOffset = zx::Vec2(0, 0);
  coinCount = 0;
  coinMultiplier = 1;
  sparkles.clear();
  coins4screen();
}
