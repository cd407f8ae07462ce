#include "obstacles/CoinSparkles.h"

#include <algorithm>
#include <cmath>

#include "obstacles/BodySprite.h"
#include "obstacles/DrawOrder.h"

namespace {

// Over the coins and the copter (z-order 2) that just took the coin.
constexpr int kSparkleZ = drawOrder::kBoost;

}  // namespace

void CoinSparkles::build(zx::Node* layer) {
  for (Burst& b : bursts_) {
    b.pop = sheetSprite("sparkle.png");
    b.pop->setVisible(false);
    layer->addChild(b.pop, kSparkleZ);
    for (auto& s : b.stars) {
      s = sheetSprite("sparkle.png");
      s->setVisible(false);
      layer->addChild(s, kSparkleZ);
    }
  }
  reach_ = 1.2f * bursts_[0].pop->getContentSize().width;
}

void CoinSparkles::burst(zx::Vec2 where) {
  if (!bursts_[0].pop) return;
  // An idle burst if there is one, else the one started longest ago.
  int pick = -1;
  for (int i = 0; i < kBursts && pick < 0; ++i)
    if (bursts_[(next_ + i) % kBursts].age < 0) pick = (next_ + i) % kBursts;
  if (pick < 0) pick = next_;
  next_ = (pick + 1) % kBursts;
  Burst& b = bursts_[pick];
  b.age = 0;
  b.where = where;
  b.pop->setVisible(true);
  for (auto& s : b.stars) s->setVisible(true);
  place(b);
}

void CoinSparkles::place(Burst& b) {
  const float t = std::min(1.0f, b.age / kLife);  // 0 .. 1 over the burst's life
  const float fade = 1.0f - t;
  // The pop swells quickly and fades; the stars fly out on the diagonals,
  // slowing as they go, shrinking and turning.
  b.pop->setPosition(b.where);
  b.pop->setScale(0.45f + 0.75f * std::sqrt(t));
  b.pop->setOpacity(static_cast<uint8_t>(230.0f * fade));
  const float out = reach_ * (1.0f - (1.0f - t) * (1.0f - t));
  for (int k = 0; k < kStars; ++k) {
    const float a = 0.7854f + 1.5708f * static_cast<float>(k);  // 45 degrees, then every quarter turn
    zx::Sprite* s = b.stars[static_cast<size_t>(k)].get();
    s->setPosition(zx::Vec2(b.where.x + out * std::cos(a), b.where.y + out * std::sin(a)));
    s->setScale(0.4f * fade + 0.05f);
    s->setRotation(200.0f * t * (k % 2 ? -1.0f : 1.0f));
    s->setOpacity(static_cast<uint8_t>(255.0f * fade));
  }
}

void CoinSparkles::update(float dt) {
  for (Burst& b : bursts_) {
    if (b.age < 0) continue;
    b.age += dt;
    if (b.age >= kLife) {
      b.age = -1;
      b.pop->setVisible(false);
      for (auto& s : b.stars) s->setVisible(false);
      continue;
    }
    place(b);
  }
}

void CoinSparkles::clear() {
  for (Burst& b : bursts_) {
    b.age = -1;
    if (!b.pop) continue;
    b.pop->setVisible(false);
    for (auto& s : b.stars) s->setVisible(false);
  }
}

int CoinSparkles::activeBursts() const {
  return static_cast<int>(
      std::count_if(bursts_.begin(), bursts_.end(), [](const Burst& b) { return b.age >= 0; }));
}
