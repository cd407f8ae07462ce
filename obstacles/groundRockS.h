// A cluster of four boulders on the ground; see GroundRockCluster.
#pragma once

#include "obstacles/GroundRockCluster.h"

class groundRockS : public GroundRockCluster {
 public:
  groundRockS();
};
