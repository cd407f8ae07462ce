// A line of text rendered as coverage, one byte a pixel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/FontCache.h"

struct SDL_Surface;

namespace zx::text {

void freeSurface(SDL_Surface* surface);

// The coverage of a rendered line, one byte a pixel: read in place from
// SDL_ttf's shaded surface (eight bits a pixel, each the coverage
// level), or held in bytes of its own (the glow's halo, or the alpha of a
// blended surface when a shaded one cannot be had).
struct Coverage {
  int w = 0, h = 0;
  const uint8_t* first = nullptr;  // the coverage of pixel (0, 0)
  size_t pitch = 0;                // bytes from one row to the next
  std::vector<uint8_t> own;
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface{nullptr, freeSurface};

  const uint8_t* row(int y) const { return first + size_t(y) * pitch; }
  uint8_t at(int x, int y) const { return row(y)[x]; }
};

// Renders one line of `s`; false (and an empty coverage) when it is empty
// or will not render.
bool render(TTF_Font* font, const std::string& s, Coverage& out);

}  // namespace zx::text
