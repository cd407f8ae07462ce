// The one random source of the game. A seed fixes every draw.
#pragma once

#include <cstdint>

namespace zx {

void seedRandom(uint32_t seed);
// A 31-bit random integer, 0 .. 2^31 - 1.
int32_t rand31();
// Uniform in [0, 1): rand31() / 2^31.
float random01();

}  // namespace zx
