#include "engine/Random.h"

namespace zx {

namespace {
// A 64-bit linear congruential generator; the high bits are the well-mixed ones.
uint64_t g_state = 0x853c49e6748fea9bULL;

uint64_t scramble(uint32_t seed) {
  // Spread a small seed over the whole state so seeds 1 and 2 start far apart.
  uint64_t z = uint64_t(seed) + 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
}  // namespace

void seedRandom(uint32_t seed) {
  g_state = scramble(seed);
}

int32_t rand31() {
  g_state = g_state * 6364136223846793005ULL + 1442695040888963407ULL;
  return int32_t(g_state >> 33);
}

float random01() {
  // rand31() / 2^31 in double, then made sure it stays below 1 as a float.
  const double v = double(rand31()) / 2147483648.0;
  const float f = float(v);
  return f < 1.0f ? f : 0.99999994f;
}

}  // namespace zx
