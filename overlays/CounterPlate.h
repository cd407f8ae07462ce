// The soft dark plate behind a HUD counter, so that its white figures read
// over gold coins, white clouds and the palest sky. The interface sheet holds
// it in a few widths ("hudplate1.png" ... "hudplate6.png", each 1.3 times
// wider than the last): the plate takes the one nearest the shape it backs and
// stretches it the rest of the way, so its rounded ends keep their shape as a
// figure grows. One quad from the sheet of the HUD's buttons: it joins their
// batch, and fitting it only moves the quad or swaps its frame.
#pragma once

#include <array>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

class CounterPlate : public zx::Node {
 public:
  static constexpr int kWidths = 6;
  static zx::Ptr<CounterPlate> create() { return zx::createInitialized<CounterPlate>(); }
  bool init();

  // Spans the plate over `box`, in the parent's space.
  void cover(const zx::Rect& box);
  const zx::Rect& covered() const { return box; }
  // Which of the widths shows (0 = the narrowest).
  int shownWidth() const { return shown; }

  zx::Ptr<zx::Sprite> sprite;

 private:
  std::array<zx::Ptr<zx::SpriteFrame>, kWidths> frames;
  zx::Rect box;
  int shown = -1;
};
