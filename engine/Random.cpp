#include "engine/Random.h"

namespace zx {

namespace {
// A 64-bit linear congruential generator; the high bits are the well-mixed ones.
uint64_t g_state = 0x853c49e6748fea9bULL;
uint32_t g_seed = 0;

uint64_t scramble(uint32_t seed) {
  // Spread a small seed over the whole state so seeds 1 and 2 start far apart.
  uint64_t z = uint64_t(seed) + 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

int32_t step(uint64_t& state) {
  state = state * 6364136223846793005ULL + 1442695040888963407ULL;
  return int32_t(state >> 33);
}

float unit(int32_t r) {
  // r / 2^31 in double, then made sure it stays below 1 as a float.
  const float f = float(double(r) / 2147483648.0);
  return f < 1.0f ? f : 0.99999994f;
}
}  // namespace

void seedRandom(uint32_t seed) {
  g_seed = seed;
  g_state = scramble(seed);
}

int32_t rand31() {
  return step(g_state);
}

float random01() {
  return unit(rand31());
}

RandomStream::RandomStream(uint32_t salt)
    : state_(scramble(g_seed) ^ (scramble(salt) * 0xd1342543de82ef95ULL)) {}

int32_t RandomStream::rand31() {
  return step(state_);
}

float RandomStream::random01() {
  return unit(rand31());
}

uint64_t randomState() {
  return g_state;
}

void setRandomState(uint64_t state) {
  g_state = state;
}

}  // namespace zx
