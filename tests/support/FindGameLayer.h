// The play field of a scene, for the tests that fly one: found as the
// autopilot and the demo find it.
#pragma once

#include "autopilot/FindLayer.h"
#include "flight/GameLayer.h"

namespace zxtest {

// The first GameLayer at or a few levels below `node`, or null.
inline GameLayer* findGameLayer(zx::Node* node) {
  return autopilot::findLayer<GameLayer>(node, 8);
}

}  // namespace zxtest
