#include "obstacles/groundRockT.h"

#include "obstacles/BodySprite.h"

namespace {

constexpr GroundRockDef kThreeBoulders = {
    .name = marker::GROUND_ROCK_T,
    .boulderCount = 2,
    .boulderAt = {{0, 0.2f}, {0.9f, 0.2f}},
    .outlineCount = 3,
    .outlines = {"groundrock", "groundrock1", "groundrock2"},
    .rise = 0.8f,
    // Without outlines the cluster cannot be hit and stays where it was made.
    .placedWithoutOutlines = false,
};

}  // namespace

groundRockT::groundRockT() : GroundRockCluster(kThreeBoulders) {}
