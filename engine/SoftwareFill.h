// A see-through box of one colour blended straight into 32-bit pixels with
// alpha in the top byte (ARGB8888), as SDL's software renderer blends a
// filled rectangle, to the same value in every channel, at a fraction of its
// cost: two channels at a time in one word, the division by 255 exact.
#pragma once

#include <cstdint>

#include "engine/Geometry.h"

namespace zx {

// Blends `c` over the pixels of the box [x0, x1) x [y0, y1) (already inside
// the picture); `pitch` is the picture's row length in pixels.
void blendFillArgb(uint32_t* pixels, int pitch, int x0, int y0, int x1, int y1, Color4B c);

}  // namespace zx
