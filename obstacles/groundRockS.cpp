#include "obstacles/groundRockS.h"

#include "obstacles/BodySprite.h"

namespace {

constexpr GroundRockDef kFourBoulders = {
    .name = marker::GROUND_ROCK_S,
    .boulderCount = 3,
    .boulderAt = {{0.85f, 0.15f}, {0.2f, -0.05f}, {1.15f, -0.05f}},
    .outlineCount = 4,
    .outlines = {"groundrocks1", "groundrocks2", "groundrocks3", "groundrocks4"},
    // Sits on the ground: half the sprite, the children's drop, half again.
    .rise = 1.05f,
    .placedWithoutOutlines = true,
};

}  // namespace

groundRockS::groundRockS() : GroundRockCluster(kFourBoulders) {}
