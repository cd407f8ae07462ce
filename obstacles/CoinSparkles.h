// The glint a collected coin leaves where it was taken: a pop that swells and
// fades, and four small stars flung outwards, spinning as they shrink. The
// sprites are made once, with the play field's rules, and reused; every frame
// moves them by hand (no actions), so flight makes and frees nothing.
#pragma once

#include <array>

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

class CoinSparkles {
 public:
  // Bursts alive at once: a row swept up by the magnet takes several in a frame.
  static constexpr int kBursts = 8;
  static constexpr int kStars = 4;       // per burst, beside the pop
  static constexpr float kLife = 0.35f;  // seconds

  // Adds every sprite, hidden, to the play layer, above the coins.
  void build(zx::Node* layer);
  // A burst at a play-field point; when all are busy the oldest one restarts here.
  void burst(zx::Vec2 where);
  void update(float dt);
  // Hides every burst (a fresh run).
  void clear();
  int activeBursts() const;
  // The sprites of burst i (0 .. kBursts - 1), for checks and traces.
  const zx::Sprite* pop(int i) const { return bursts_[static_cast<size_t>(i)].pop.get(); }
  const zx::Sprite* star(int i, int k) const {
    return bursts_[static_cast<size_t>(i)].stars[static_cast<size_t>(k)].get();
  }

 private:
  struct Burst {
    float age = -1;  // < 0: idle
    zx::Vec2 where;
    zx::Ptr<zx::Sprite> pop;
    std::array<zx::Ptr<zx::Sprite>, kStars> stars;
  };
  void place(Burst& b);

  std::array<Burst, kBursts> bursts_;
  float reach_ = 0;  // how far a star flies, in points: a little over a coin's width
  int next_ = 0;
};
