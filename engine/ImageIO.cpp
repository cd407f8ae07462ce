/*
 * Converts between picture files and tightly packed RGBA pixels by way of SDL surfaces. Both
 * loading paths read the size from the header and refuse unknown formats and oversized pictures
 * before the decoder runs; fromSurface then takes over the decoded surface and fills the Image.
 * Saving wraps the existing pixels instead of copying them.
 */
#include "engine/ImageIO.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/Log.h"

namespace zx {

namespace {

// Copies rows of an already RGBA32 surface, or widens a 24-bit RGB one (the
// opaque pictures: splash, sky) straight into our layout; anything else goes
// through SDL's conversion first.
bool fromSurface(SDL_Surface* src, Image& out) {
  if (!src) return false;
  const bool rgba = src->format->format == SDL_PIXELFORMAT_RGBA32;
  const bool rgb = src->format->format == SDL_PIXELFORMAT_RGB24;
  SDL_Surface* s = (rgba || rgb) ? src : SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGBA32, 0);
  // src is consumed on every path: here when a conversion was tried, even one that failed, and
  // otherwise by the last free, where s is src.
  if (s != src) SDL_FreeSurface(src);
  if (!s) return false;
  Image img;
  img.width = s->w;
  img.height = s->h;
  img.rgba.resize(size_t(img.width) * size_t(img.height) * 4);
  SDL_LockSurface(s);
  for (int y = 0; y < img.height; ++y) {
    // Rows are stepped by pitch, which may include padding after the pixels; the destination has
    // none.
    const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + size_t(y) * size_t(s->pitch);
    uint8_t* dst = &img.rgba[size_t(y) * size_t(img.width) * 4];
    if (!rgb) {
      std::memcpy(dst, row, size_t(img.width) * 4);
      continue;
    }
    for (int x = 0; x < img.width; ++x, row += 3, dst += 4) {
      dst[0] = row[0];
      dst[1] = row[1];
      dst[2] = row[2];
      dst[3] = 255;
    }
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  out = std::move(img);
  return true;
}

uint32_t bigEndian32(const uint8_t* p) {
  // Each byte is widened before the shift, because a byte of 0x80 or more moved up 24 bits as an
  // int would reach the sign bit.
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

}  // namespace

bool readImageSize(const uint8_t* bytes, size_t size, int& width, int& height) {
  static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  uint32_t w = 0, h = 0;
  // A PNG has 8 signature bytes, a 4-byte chunk length and the name IHDR, then width at 16 and
  // height at 20, hence at least 24 bytes. Bytes 00 00 02 80 read as 640.
  if (size >= 24 && std::memcmp(bytes, kPng, sizeof kPng) == 0 && std::memcmp(bytes + 12, "IHDR", 4) == 0) {
    w = bigEndian32(bytes + 16);
    h = bigEndian32(bytes + 20);
  } else if (size >= 14 && std::memcmp(bytes, "qoif", 4) == 0) {
    w = bigEndian32(bytes + 4);
    h = bigEndian32(bytes + 8);
  } else {
    return false;
  }
  // One side too large for an int sets both to the maximum, so the casts below cannot turn
  // negative and a size limit still sees an oversized picture.
  if (w > uint32_t(INT32_MAX) || h > uint32_t(INT32_MAX)) w = h = uint32_t(INT32_MAX);
  width = int(w);
  height = int(h);
  return true;
}

bool imageDecodable(const uint8_t* bytes, size_t size, std::string& why) {
  int w = 0, h = 0;
  if (!readImageSize(bytes, size, w, h)) {
    why = "not a PNG or QOI image";
    return false;
  }
  if (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide) {
    why = std::to_string(w) + " x " + std::to_string(h) + " pixels, beyond " + std::to_string(kMaxImageSide) +
          " a side";
    return false;
  }
  return true;
}

bool decodeImage(const std::vector<uint8_t>& bytes, Image& out, const std::string& what) {
  std::string why;
  if (!imageDecodable(bytes.data(), bytes.size(), why)) {
    log("%s refused: %s", what.c_str(), why.c_str());
    return false;
  }
  // Reads the caller's bytes in place. The 1 passed to IMG_Load_RW makes it close rw, also on
  // failure, and a null surface becomes false in fromSurface.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) return false;
  return fromSurface(IMG_Load_RW(rw, 1), out);
}

bool loadImageFile(const std::string& path, Image& out) {
  uint8_t head[32] = {};
  size_t got = 0;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    got = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
  }
  std::string why;
  // A file that cannot be opened leaves got at 0 and is refused here as not being a PNG or QOI
  // image.
  if (!imageDecodable(head, got, why)) {
    log("%s refused: %s", path.c_str(), why.c_str());
    return false;
  }
  return fromSurface(IMG_Load(path.c_str()), out);
}

bool savePng(const Image& image, const std::string& path) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) {
    log("screenshot: no pixels to write to %s", path.c_str());
    return false;
  }
  // The surface borrows the image's pixels, so freeing it leaves them alone. SDL wants a mutable
  // pointer, but saving only reads.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height,
                                         32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return false;
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  SDL_FreeSurface(s);
  if (!ok) log("could not write PNG %s: %s", path.c_str(), IMG_GetError());
  return ok;
}

void bleedTransparentEdges(Image& img) {
  const int w = img.width, h = img.height;
  if (w <= 0 || h <= 0 || img.rgba.size() != size_t(w) * size_t(h) * 4) return;
  const std::vector<uint8_t> src = img.rgba;
  auto alpha = [&](int x, int y) { return src[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3]; };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Fully transparent pixels take the average colour of their visible neighbours and keep
      // alpha 0, so linear filtering does not pull a foreign colour into the edge. Neighbours with
      // red 200 and 101 give 150, rounded down.
      if (alpha(x, y) != 0) continue;
      int r = 0, g = 0, b = 0, n = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = x + dx, ny = y + dy;
          if (nx < 0 || ny < 0 || nx >= w || ny >= h || alpha(nx, ny) == 0) continue;
          const uint8_t* p = &src[(size_t(ny) * size_t(w) + size_t(nx)) * 4];
          r += p[0];
          g += p[1];
          b += p[2];
          ++n;
        }
      }
      // Only the ring one pixel wide around visible pixels is filled; transparent pixels further
      // out stay as they are.
      if (n == 0) continue;
      uint8_t* d = &img.rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
      d[0] = uint8_t(r / n);
      d[1] = uint8_t(g / n);
      d[2] = uint8_t(b / n);
    }
  }
}

void endDecodingThread() {
  // Frees SDL's thread-local data for the calling thread only, so it has to run on the decoding
  // thread itself, after its last SDL call.
  SDL_TLSCleanup();
}

}  // namespace zx
