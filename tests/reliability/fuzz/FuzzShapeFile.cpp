// Any bytes as a body-outline file: the parser must never crash, and every
// fixture it hands out must make a body Box2D accepts and can step.
#include <box2d/box2d.h>

#include <cstddef>
#include <cstdint>

#include "engine/Director.h"
#include "engine/Sprite.h"
#include "obstacles/B2dShapeParser.h"

namespace {
const char* const kBodies[] = {"copter1", "copter2",     "copter3",      "copter4",      "copter5",   "rock",
                               "spinner", "volcanorock", "giganticrock", "groundrocks1", "groundrock"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    auto& d = zx::Director::getInstance();
    d.setFrameSize(1920, 1080);
    d.setDesignResolutionSize(1920, 1080, zx::ResolutionPolicy::NO_BORDER);
    return true;
  }();
  (void)ready;
  auto* parser = B2dShapeParser::getInstance();
  if (!parser->parse(reinterpret_cast<const char*>(data), static_cast<long>(size), 1)) return 0;
  auto sprite = zx::Sprite::create();
  sprite->setContentSize(zx::Size(288, 176));
  b2World world(b2Vec2(0, -10));
  for (const char* name : kBodies) {
    FixtureDefList defs = parser->fixtureFromJSON(name, sprite.get(), 0.8f, 0);
    if (defs.empty()) continue;
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    b2Body* body = world.CreateBody(&bd);
    for (auto& def : defs) body->CreateFixture(&def);
  }
  world.Step(1.0f / 60, 8, 3);
  return 0;
}
