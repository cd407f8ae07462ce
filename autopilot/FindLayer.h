// The autopilot and the demo look for the play field and the results panel
// among the running scene's first few levels of children.
#pragma once

#include "engine/Node.h"

namespace autopilot {

// The first node of type T at most `depth` levels below `node`, or null.
template <class T>
T* findLayer(zx::Node* node, int depth) {
  if (!node) return nullptr;
  if (auto* t = dynamic_cast<T*>(node)) return t;
  if (depth == 0) return nullptr;
  for (const auto& child : node->getChildren())
    if (T* t = findLayer<T>(child.get(), depth - 1)) return t;
  return nullptr;
}

}  // namespace autopilot
