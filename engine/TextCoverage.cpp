#include "engine/TextCoverage.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>

namespace zx::text {

void freeSurface(SDL_Surface* surface) {
  SDL_FreeSurface(surface);
}

namespace {

// The alpha bytes of a blended (32-bit ARGB) rendering.
bool renderBlended(TTF_Font* font, const std::string& s, Coverage& out) {
  SDL_Surface* surf = TTF_RenderUTF8_Blended(font, s.c_str(), SDL_Color{255, 255, 255, 255});
  if (surf && surf->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surf);
    surf = argb;
  }
  if (!surf) return false;
  out.w = surf->w;
  out.h = surf->h;
  out.own.resize(size_t(out.w) * size_t(out.h));
  SDL_LockSurface(surf);
  for (int y = 0; y < out.h; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(surf->pixels) + size_t(y) * size_t(surf->pitch);
    for (int x = 0; x < out.w; ++x) {
      uint32_t v;
      std::memcpy(&v, row + size_t(x) * 4, 4);
      out.own[size_t(y) * size_t(out.w) + size_t(x)] = uint8_t(v >> 24);
    }
  }
  SDL_UnlockSurface(surf);
  SDL_FreeSurface(surf);
  out.first = out.own.data();
  out.pitch = size_t(out.w);
  return true;
}

}  // namespace

bool render(TTF_Font* font, const std::string& s, Coverage& out) {
  out = Coverage();
  if (s.empty()) return false;
  // Shaded from clear to white: each pixel's palette index is the glyph's
  // coverage there, the same value a blended rendering puts in its alpha,
  // at a quarter of the bytes.
  SDL_Surface* surf =
      TTF_RenderUTF8_Shaded(font, s.c_str(), SDL_Color{255, 255, 255, 255}, SDL_Color{0, 0, 0, 0});
  if (!surf || surf->format->format != SDL_PIXELFORMAT_INDEX8) {
    if (surf) SDL_FreeSurface(surf);
    return renderBlended(font, s, out);
  }
  out.surface.reset(surf);
  if (SDL_MUSTLOCK(surf)) SDL_LockSurface(surf);  // stays locked until freed
  out.w = surf->w;
  out.h = surf->h;
  out.first = static_cast<const uint8_t*>(surf->pixels);
  out.pitch = size_t(surf->pitch);
  return true;
}

}  // namespace zx::text
