// A cluster of three boulders on the ground; see GroundRockCluster.
#pragma once

#include "obstacles/GroundRockCluster.h"

class groundRockT : public GroundRockCluster {
 public:
  groundRockT();
};
