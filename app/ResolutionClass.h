// The three resolution classes. The device surface's shape and width decide
// how large the design canvas is, which asset folders are searched and which
// sprite sheets are loaded.
#pragma once

#include <string>
#include <vector>

struct ResolutionClass {
  int id = 1;                            // 1, 2 or 3
  const char* logLine = "";              // "First", "Second Resolution", "Third", "Else"
  std::vector<std::string> searchPaths;  // replaces the engine's list
  float designWidth = 2560;
  float designHeight = 1440;
  std::vector<std::string> sheets;  // loaded in this order
};

// Picks the class for a surface of w x h pixels (first matching row):
//   r >= 1.5 and w > 960   -> 1 "First"
//   r >= 1.5 and w <= 960  -> 2 "Second Resolution"
//   r >= 1.33              -> 3 "Third"
//   otherwise              -> 1 "Else"
// r = w / h in single precision; the 1.33 test widens r to double, which is
// what puts 1024 x 768 (r = 1.3333334f) in class 3.
ResolutionClass pickResolutionClass(int w, int h);
