#include "engine/ImageIO.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "engine/Log.h"

namespace zx {

namespace {

bool fromSurface(SDL_Surface* src, Image& out) {
  if (!src) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(src);
  if (!rgba) return false;
  Image img;
  img.width = rgba->w;
  img.height = rgba->h;
  img.rgba.resize(size_t(img.width) * size_t(img.height) * 4);
  SDL_LockSurface(rgba);
  for (int y = 0; y < img.height; ++y) {
    std::memcpy(&img.rgba[size_t(y) * size_t(img.width) * 4],
                static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch),
                size_t(img.width) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  out = std::move(img);
  return true;
}

}  // namespace

bool decodeImage(const std::vector<uint8_t>& bytes, Image& out) {
  if (bytes.empty()) return false;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) return false;
  return fromSurface(IMG_Load_RW(rw, 1), out);
}

bool loadImageFile(const std::string& path, Image& out) {
  return fromSurface(IMG_Load(path.c_str()), out);
}

bool savePng(const Image& image, const std::string& path) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) {
    log("screenshot: no pixels to write to %s", path.c_str());
    return false;
  }
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height,
                                         32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  if (!ok) log("could not write PNG %s: %s", path.c_str(), IMG_GetError());
  return ok;
}

}  // namespace zx
