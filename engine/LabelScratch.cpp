#include "engine/LabelScratch.h"

#include <cstring>

namespace zx::text {

// Label pixels are built here, one label at a time on the main thread, and
// copied into a texture: the room stays for the next rebuild (unless a very
// large label leaves it big), so rebuilding a HUD label allocates no image.
Image& scratchImage(int w, int h, Color4B clear) {
  static auto* img = new Image();
  constexpr size_t kKeepBytes = size_t(4) << 20;
  if (img->rgba.capacity() > kKeepBytes) *img = Image();
  img->width = w;
  img->height = h;
  img->rgba.resize(size_t(w) * size_t(h) * 4);
  // Clear pixels carry the text colour so filtering at glyph edges stays clean.
  const uint8_t pixel[4] = {clear.r, clear.g, clear.b, 0};
  uint8_t* p = img->rgba.data();
  for (size_t i = 0; i < size_t(w) * 4; i += 4) std::memcpy(p + i, pixel, 4);
  for (int y = 1; y < h; ++y) std::memcpy(p + size_t(y) * size_t(w) * 4, p, size_t(w) * 4);
  return *img;
}

}  // namespace zx::text
