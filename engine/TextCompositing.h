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

// The same blur a share at a time: each row, then each column, is blurred
// on its own, so the work splits between frames with the very same result.
struct HaloWork {
  Coverage out;
  std::vector<int> cur, tmp;
  int radius = 0;
  int rowsDone = 0, columnsDone = 0;
  bool done = false;
};
HaloWork beginHalo(const Coverage& src, int radius);
// Blurs the next `share` (0..1] of the lines, the rows first; true once done
// (out then holds the halo).
bool continueHalo(HaloWork& work, float share);

// Source-over of `c` tinted `col` at (px, py) into `img`.
void composite(Image& img, const Coverage& c, int px, int py, Color4B col);

// A fill at (fx, fy) over its outline at (ox, oy) (or alone, outline
// nullptr) into pixels of `img` that are still clear.
void fillOverOutline(Image& img, const Coverage& fill, int fx, int fy, Color4B text, const Coverage* outline,
                     int ox, int oy, Color4B edge);

}  // namespace zx::text
