#include "engine/SdlRenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace zx {

namespace {

// Handles are unique for the whole process, so a stale texture from an
// earlier device can never name a texture of a later one.
uint32_t nextHandle() {
  static uint32_t next = 0;
  return ++next;
}

float unit(float v) {
  // SDL_RenderGeometry rejects the whole call for a coordinate outside
  // 0..1, so rounding noise at a texture's edge must not get through.
  if (!(v >= 0.0f)) return 0.0f;  // also NaN
  return v > 1.0f ? 1.0f : v;
}

}  // namespace

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, int widthPx, int heightPx)
    : renderer_(renderer), width_(widthPx), height_(heightPx) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  registerRenderDevice(this);
}

SdlRenderDevice::~SdlRenderDevice() {
  unregisterRenderDevice(this);
  for (auto& [handle, tex] : textures_) SDL_DestroyTexture(tex);
}

uint32_t SdlRenderDevice::createTexture(const Image& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != size_t(image.width) * size_t(image.height) * 4)
    return 0;
  SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                       image.width, image.height);
  if (!tex) {
    log("texture %dx%d not created: %s", image.width, image.height, SDL_GetError());
    return 0;
  }
  SDL_UpdateTexture(tex, nullptr, image.rgba.data(), image.width * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  uint32_t handle = nextHandle();
  textures_[handle] = tex;
  return handle;
}

void SdlRenderDevice::destroyTexture(uint32_t handle) {
  auto it = textures_.find(handle);
  if (it == textures_.end()) return;
  SDL_DestroyTexture(it->second);
  textures_.erase(it);
}

void SdlRenderDevice::clear(Color4B c) {
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_);
}

void SdlRenderDevice::submit(uint32_t texture, const Vertex* vertices, int count) {
  if (!vertices || count < 3) return;
  SDL_Texture* tex = nullptr;
  if (texture != 0) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;  // released or from another device: draw nothing rather than white
    tex = it->second;
  }
  count -= count % 3;
  scratch_.clear();
  for (int i = 0; i < count; i += 3) {
    if (tex && software_) {
      split(vertices[i], vertices[i + 1], vertices[i + 2], 0);
    } else {
      for (int k = 0; k < 3; ++k) put(vertices[i + k]);
    }
  }
  SDL_RenderGeometry(renderer_, tex, scratch_.data(), int(scratch_.size()), nullptr, 0);
  ++drawCalls_;
}

void SdlRenderDevice::put(const Vertex& v) {
  SDL_Vertex o;
  o.position = SDL_FPoint{v.pos.x, v.pos.y};
  o.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
  o.tex_coord = SDL_FPoint{unit(v.uv.x), unit(v.uv.y)};
  scratch_.push_back(o);
}

// The software rasteriser loses precision in its texture mapping on large
// triangles (a visible tear along a big sprite's diagonal), so textured
// triangles are cut into pieces no longer than kMaxEdge pixels. The mapping
// is affine, so the pieces join exactly.
void SdlRenderDevice::split(const Vertex& a, const Vertex& b, const Vertex& c, int depth) {
  constexpr float kMaxEdge = 96.0f;
  auto len2 = [](const Vertex& p, const Vertex& q) {
    float dx = p.pos.x - q.pos.x, dy = p.pos.y - q.pos.y;
    return dx * dx + dy * dy;
  };
  float ab = len2(a, b), bc = len2(b, c), ca = len2(c, a);
  float longest = std::max(ab, std::max(bc, ca));
  if (depth >= 12 || !(longest > kMaxEdge * kMaxEdge)) {
    put(a);
    put(b);
    put(c);
    return;
  }
  auto mid = [](const Vertex& p, const Vertex& q) {
    Vertex m;
    m.pos = (p.pos + q.pos) * 0.5f;
    m.uv = (p.uv + q.uv) * 0.5f;
    m.color = Color4B(uint8_t((p.color.r + q.color.r) / 2), uint8_t((p.color.g + q.color.g) / 2),
                      uint8_t((p.color.b + q.color.b) / 2), uint8_t((p.color.a + q.color.a) / 2));
    return m;
  };
  // Halve the longest edge; shared edges are cut the same way on both sides.
  if (longest == ab) {
    Vertex m = mid(a, b);
    split(a, m, c, depth + 1);
    split(m, b, c, depth + 1);
  } else if (longest == bc) {
    Vertex m = mid(b, c);
    split(a, b, m, depth + 1);
    split(a, m, c, depth + 1);
  } else {
    Vertex m = mid(c, a);
    split(a, b, m, depth + 1);
    split(m, b, c, depth + 1);
  }
}

void SdlRenderDevice::present() {
  if (captureRequested_) {
    captureRequested_ = false;
    hasCapture_ = readPixels(capture_);
  }
  SDL_RenderPresent(renderer_);
}

bool SdlRenderDevice::readPixels(Image& out) {
  // In fullscreen the logical surface is scaled into the display; read what
  // is actually there.
  SDL_Rect viewport;
  SDL_RenderGetViewport(renderer_, &viewport);
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  int w = int(std::lround(float(viewport.w) * sx));
  int h = int(std::lround(float(viewport.h) * sy));
  if (w <= 0 || h <= 0) {
    w = width_;
    h = height_;
  }
  Image img;
  img.width = w;
  img.height = h;
  img.rgba.resize(size_t(w) * size_t(h) * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, img.rgba.data(), w * 4) != 0) {
    log("reading pixels failed: %s", SDL_GetError());
    return false;
  }
  out = std::move(img);
  return true;
}

bool SdlRenderDevice::takeCapture(Image& out) {
  if (!hasCapture_) return false;
  out = std::move(capture_);
  capture_ = Image();
  hasCapture_ = false;
  return true;
}

}  // namespace zx
