// Laying rendered lines into a label's straight-alpha image: the glow's
// halo, outlines and fills.
#pragma once

#include "engine/Geometry.h"
#include "engine/TextCoverage.h"
#include "engine/Texture.h"

namespace zx::text {

// The coverage blurred into a halo `radius` pixels soft, 2 * radius larger
// on every side.
Coverage halo(const Coverage& src, int radius);

// Source-over of `c` tinted `col` at (px, py) into `img`.
void composite(Image& img, const Coverage& c, int px, int py, Color4B col);

// A fill at (fx, fy) over its outline at (ox, oy) (or alone, outline
// nullptr) into pixels of `img` that are still clear.
void fillOverOutline(Image& img, const Coverage& fill, int fx, int fy, Color4B text, const Coverage* outline,
                     int ox, int oy, Color4B edge);

}  // namespace zx::text
