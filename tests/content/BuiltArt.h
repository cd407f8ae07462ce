// The sizes of the built class-1 art that the pattern checks measure against,
// which every class scales by its design width.
#pragma once

#include <string>
#include <vector>

#include "PatternGeometry.h"

namespace zxcontent {

// One copter model as its frames and outline make it.
struct CopterArt {
  double w = 0, h = 0;     // frame size, design units
  double outlineArea = 0;  // its outline's area, in square design units
};

struct BuiltArt {
  RockSizes sizes;
  Copter copter;                  // the widest and the tallest frame of all models
  std::vector<CopterArt> models;  // model 0 .. 4
  std::vector<std::string> problems;
};

const BuiltArt& builtArt();

}  // namespace zxcontent
