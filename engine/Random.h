// The one random source of the game. A seed fixes every draw.
#pragma once

#include <cstdint>

namespace zx {

void seedRandom(uint32_t seed);
// A 31-bit random integer, 0 .. 2^31 - 1.
int32_t rand31();
// Uniform in [0, 1): rand31() / 2^31.
float random01();

// A sequence of its own, fixed by the last seed given to `seedRandom` and a
// salt naming its user: its draws leave the game's sequence untouched, so
// what it decides (how a simulated player errs) cannot change the content.
class RandomStream {
 public:
  explicit RandomStream(uint32_t salt);
  int32_t rand31();
  float random01();

 private:
  uint64_t state_;
};

// The whole state of the source: a run that starts from a state kept here
// draws every number it drew before (replays of a run).
uint64_t randomState();
void setRandomState(uint64_t state);

}  // namespace zx
