// One backdrop panel of the sky: a tall lower gradient with a shorter upper
// gradient stacked on top, both positioned by their centres. Two panels
// leap-frog each other as the flight moves right.
#pragma once

#include "engine/Layer.h"

namespace zx {
class Node;
}

class bg {
 public:
  zx::Ptr<zx::LayerGradient> lower;
  zx::Ptr<zx::LayerGradient> upper;

  void init(zx::Node* layer);
  // Themes 1-3; any other number leaves the colours alone.
  void selectColor(int theme);
  // Centre of `lower`; `upper` sits directly on top of it.
  void setPosition(float x, float y);
};
