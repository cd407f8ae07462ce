#include "engine/SdlRenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Log.h"
#include "engine/SoftwareCopyCache.h"
#include "engine/SoftwareFill.h"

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

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* renderer, int widthPx, int heightPx, SDL_Surface* target)
    : renderer_(renderer), target_(target), width_(widthPx), height_(heightPx) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RendererInfo info;
  software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  useFastPaths(true);
  registerRenderDevice(this);
}

SdlRenderDevice::~SdlRenderDevice() {
  unregisterRenderDevice(this);
  copies_.reset();
  for (auto& [handle, entry] : textures_) SDL_DestroyTexture(entry.texture);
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
  textures_[handle] = TextureEntry{tex, image.width, image.height, handle};
  return handle;
}

void SdlRenderDevice::useFastPaths(bool on) {
  if (on && software_ && !copies_) copies_ = std::make_unique<SoftwareCopyCache>(renderer_);
  if (!on) copies_.reset();
}

void SdlRenderDevice::destroyTexture(uint32_t handle) {
  auto it = textures_.find(handle);
  if (it == textures_.end()) return;
  if (copies_) copies_->forget(handle);
  SDL_DestroyTexture(it->second.texture);
  textures_.erase(it);
}

void SdlRenderDevice::clear(Color4B c) {
  if (copies_) {
    // Kept copies are made for one screen pixel per pixel (a window scaled
    // to fullscreen draws through the renderer's own scaling).
    float sx = 1, sy = 1;
    SDL_Rect viewport;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_RenderGetViewport(renderer_, &viewport);
    copiesUsable_ = sx == 1.0f && sy == 1.0f && viewport.x == 0 && viewport.y == 0 &&
                    SDL_GetRenderTarget(renderer_) == nullptr;
  }
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_);
}

void SdlRenderDevice::submit(uint32_t texture, const Vertex* vertices, int count) {
  if (!vertices || count < 3) return;
  const TextureEntry* entry = nullptr;
  if (texture != 0) {
    auto it = textures_.find(texture);
    if (it == textures_.end()) return;  // released or from another device: draw nothing rather than white
    entry = &it->second;
  }
  SDL_Texture* tex = entry ? entry->texture : nullptr;
  count -= count % 3;
  scratch_.clear();
  for (int i = 0; i < count;) {
    if (software_) {
      if (i + 6 <= count && (tex ? copyQuad(*entry, vertices + i) : fillQuad(vertices + i))) {
        i += 6;
        continue;
      }
      // The rasteriser walks every pixel of a triangle's box: pieces wholly
      // outside the view are dropped before they cost anything.
      if (visible(vertices[i], vertices[i + 1], vertices[i + 2]))
        split(vertices[i], vertices[i + 1], vertices[i + 2], 0, tex != nullptr);
    } else {
      for (int k = 0; k < 3; ++k) put(vertices[i + k]);
    }
    i += 3;
  }
  flushScratch(tex);
  ++drawCalls_;
}

void SdlRenderDevice::flushScratch(SDL_Texture* tex) {
  if (scratch_.empty()) return;
  if (tex) {
    // Copies leave their tint on the texture; triangles carry their own.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
  }
  SDL_RenderGeometry(renderer_, tex, scratch_.data(), int(scratch_.size()), nullptr, 0);
  scratch_.clear();
}

// The software renderer rasterises textured triangles with its own edge rule
// and turns some triangle pairs into rectangle copies with another, so the
// pieces of a large sprite leave hairline gaps between them. A whole sprite
// drawn as one rectangle copy (turned and flipped as needed) has no inner
// edges at all and samples only its own region of a sheet.
bool SdlRenderDevice::copyQuad(const TextureEntry& entry, const Vertex* v) {
  auto same = [](const Vertex& a, const Vertex& b) {
    return a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.uv.x == b.uv.x && a.uv.y == b.uv.y &&
           a.color == b.color;
  };
  if (!same(v[3], v[0]) || !same(v[4], v[2])) return false;
  const Vertex* q[4] = {&v[0], &v[1], &v[2], &v[5]};
  const Color4B tint = v[0].color;
  if (!(q[1]->color == tint && q[2]->color == tint && q[3]->color == tint)) return false;

  const float tw = float(entry.width), th = float(entry.height);
  Vec2 p[4], t[4];
  for (int k = 0; k < 4; ++k) {
    p[k] = q[k]->pos;
    t[k] = Vec2(unit(q[k]->uv.x) * tw, unit(q[k]->uv.y) * th);
  }
  auto length = [](Vec2 a) { return std::sqrt(a.x * a.x + a.y * a.y); };
  constexpr float kTexelTol = 0.01f;
  const Vec2 screenSpan = p[2] - p[0];
  const float pixelTol = 0.01f + 1e-4f * length(screenSpan);
  if (length(p[0] + p[2] - p[1] - p[3]) > pixelTol || length(t[0] + t[2] - t[1] - t[3]) > kTexelTol)
    return false;  // not a parallelogram

  // Screen step per texel along the texture's x and y.
  const Vec2 du = t[1] - t[0], dv = t[3] - t[0];
  Vec2 ex, ey;
  if (std::fabs(du.y) <= kTexelTol && std::fabs(dv.x) <= kTexelTol && std::fabs(du.x) > kTexelTol &&
      std::fabs(dv.y) > kTexelTol) {
    ex = (p[1] - p[0]) * (1.0f / du.x);
    ey = (p[3] - p[0]) * (1.0f / dv.y);
  } else if (std::fabs(du.x) <= kTexelTol && std::fabs(dv.y) <= kTexelTol && std::fabs(du.y) > kTexelTol &&
             std::fabs(dv.x) > kTexelTol) {
    // A sheet frame stored turned: the quad's first edge runs down the texture.
    ey = (p[1] - p[0]) * (1.0f / du.y);
    ex = (p[3] - p[0]) * (1.0f / dv.x);
  } else {
    return false;
  }
  const float lx = length(ex), ly = length(ey);
  if (!(lx > 1e-6f && ly > 1e-6f)) return false;
  if (std::fabs(ex.x * ey.x + ex.y * ey.y) > 1e-3f * lx * ly) return false;  // sheared

  float sx0 = t[0].x, sx1 = t[0].x, sy0 = t[0].y, sy1 = t[0].y;
  for (int k = 1; k < 4; ++k) {
    sx0 = std::min(sx0, t[k].x);
    sx1 = std::max(sx1, t[k].x);
    sy0 = std::min(sy0, t[k].y);
    sy1 = std::max(sy1, t[k].y);
  }
  const int srcX0 = int(std::lround(sx0)), srcX1 = int(std::lround(sx1));
  const int srcY0 = int(std::lround(sy0)), srcY1 = int(std::lround(sy1));
  if (srcX1 <= srcX0 || srcY1 <= srcY0) return false;
  const SDL_Rect src{srcX0, srcY0, srcX1 - srcX0, srcY1 - srcY0};

  // SDL turns clockwise on a y-down screen, which is the angle of the
  // texture's x axis as seen there. Quarter turns are snapped so they stay exact.
  double angle = std::atan2(double(ex.y), double(ex.x)) * 180.0 / std::numbers::pi;
  const double quarter = std::round(angle / 90.0) * 90.0;
  if (std::fabs(angle - quarter) < 1e-3) angle = quarter;
  const bool turned = angle != quarter;
  if (angle < 0) angle += 360.0;
  if (angle >= 360.0) angle -= 360.0;
  // With the turn undone, texture y must run down the screen, else it is mirrored.
  const double rad = -angle * std::numbers::pi / 180.0;
  const double eyDown = std::sin(rad) * double(ey.x) + std::cos(rad) * double(ey.y);
  const SDL_RendererFlip flip = eyDown < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;

  const float w = lx * (sx1 - sx0), h = ly * (sy1 - sy0);
  const Vec2 c = (p[0] + p[2]) * 0.5f;
  if (turned) {
    // A turned copy first turns the whole picture in a scratch surface, which
    // costs its full area even when most of it is off screen: large or
    // partly hidden pictures go to the rasteriser, which draws only what is
    // in view; small ones in view stay copies.
    constexpr float kMaxTurnedCopyArea = 160.0f * 160.0f;
    const float reach = 0.5f * std::sqrt(w * w + h * h);
    const bool inView =
        c.x - reach >= 0 && c.x + reach <= float(width_) && c.y - reach >= 0 && c.y + reach <= float(height_);
    if (w * h > kMaxTurnedCopyArea || !inView) return false;
  }
  SDL_FRect dst;
  const bool upright = angle == 0.0 || angle == 180.0;
  if (upright || angle == 90.0 || angle == 270.0) {
    // Edges rounded to whole pixels, so sprites laid edge to edge (the
    // backdrop) meet without a gap or an overlap.
    const float bw = upright ? w : h, bh = upright ? h : w;  // the box covered on screen
    const float x0 = std::round(c.x - bw * 0.5f), x1 = std::round(c.x + bw * 0.5f);
    const float y0 = std::round(c.y - bh * 0.5f), y1 = std::round(c.y + bh * 0.5f);
    if (x1 <= x0 || y1 <= y0) return true;  // covers no pixel centre
    const float cx = (x0 + x1) * 0.5f, cy = (y0 + y1) * 0.5f;
    const float dw = upright ? x1 - x0 : y1 - y0, dh = upright ? y1 - y0 : x1 - x0;
    dst = SDL_FRect{cx - dw * 0.5f, cy - dh * 0.5f, dw, dh};
  } else {
    dst = SDL_FRect{c.x - w * 0.5f, c.y - h * 0.5f, w, h};
  }

  flushScratch(entry.texture);  // keep the drawing order
  SDL_SetTextureColorMod(entry.texture, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(entry.texture, tint.a);
  if (angle == 0.0 && flip == SDL_FLIP_NONE) {
    const SDL_Rect box{int(std::lround(dst.x)), int(std::lround(dst.y)), int(std::lround(dst.w)),
                       int(std::lround(dst.h))};
    const bool whole =
        float(box.x) == dst.x && float(box.y) == dst.y && float(box.w) == dst.w && float(box.h) == dst.h;
    if (!(copies_ && copiesUsable_ && whole && copies_->draw(entry.handle, entry.texture, src, box, tint))) {
      SDL_Rect part = src;
      SDL_FRect to = dst;
      if (copies_) cutToView(part, to);
      SDL_RenderCopyF(renderer_, entry.texture, &part, &to);
    }
  } else
    SDL_RenderCopyExF(renderer_, entry.texture, &src, &dst, angle, nullptr, flip);
  return true;
}

// A scaled copy reaching past the screen is stretched whole by the
// renderer before the part in view is blended (a title zooming in from
// several screens wide costs more than a frame). Such a picture is cut to
// the texels in view and a texel around them, drawn where they fall: the
// same picture to within the sub-pixel rounding of the cut's edge.
void SdlRenderDevice::cutToView(SDL_Rect& src, SDL_FRect& dst) const {
  if (src.w <= 0 || src.h <= 0 || !(dst.w > 0 && dst.h > 0)) return;
  const float vx0 = std::max(dst.x, 0.0f), vx1 = std::min(dst.x + dst.w, float(width_));
  const float vy0 = std::max(dst.y, 0.0f), vy1 = std::min(dst.y + dst.h, float(height_));
  if (vx1 <= vx0 || vy1 <= vy0) return;  // off screen: the renderer drops it
  // Only a picture larger than the screen and mostly out of view: the rest
  // keep the renderer's exact pixels.
  if (dst.w * dst.h <= float(width_) * float(height_) || (vx1 - vx0) * (vy1 - vy0) >= 0.5f * dst.w * dst.h)
    return;
  const float kx = dst.w / float(src.w), ky = dst.h / float(src.h);  // pixels per texel
  if (!(kx > 1e-3f && ky > 1e-3f)) return;
  const int tx0 = std::max(0, int(std::floor((vx0 - dst.x) / kx)) - 1);
  const int tx1 = std::min(src.w, int(std::ceil((vx1 - dst.x) / kx)) + 1);
  const int ty0 = std::max(0, int(std::floor((vy0 - dst.y) / ky)) - 1);
  const int ty1 = std::min(src.h, int(std::ceil((vy1 - dst.y) / ky)) + 1);
  if (tx1 <= tx0 || ty1 <= ty0) return;
  dst = SDL_FRect{dst.x + float(tx0) * kx, dst.y + float(ty0) * ky, float(tx1 - tx0) * kx,
                  float(ty1 - ty0) * ky};
  src = SDL_Rect{src.x + tx0, src.y + ty0, tx1 - tx0, ty1 - ty0};
}

bool SdlRenderDevice::visible(const Vertex& a, const Vertex& b, const Vertex& c) const {
  const float w = float(width_), h = float(height_);
  return !(std::max({a.pos.x, b.pos.x, c.pos.x}) < 0 || std::min({a.pos.x, b.pos.x, c.pos.x}) > w ||
           std::max({a.pos.y, b.pos.y, c.pos.y}) < 0 || std::min({a.pos.y, b.pos.y, c.pos.y}) > h);
}

// Flat-colour boxes (fades, flashes, backgrounds) are filled as rectangles,
// clipped to the view; upright vertical gradients (the sky) are bands of
// filled rectangles over the visible rows only. False when the six vertices
// are not such a box.
bool SdlRenderDevice::fillQuad(const Vertex* v) {
  auto same = [](const Vertex& a, const Vertex& b) {
    return a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.color == b.color;
  };
  if (!same(v[3], v[0]) || !same(v[4], v[2])) return false;
  const Vertex* q[4] = {&v[0], &v[1], &v[2], &v[5]};
  // Corners in drawQuad order; the box must be upright (edges along the axes).
  float x0 = q[0]->pos.x, x1 = x0, y0 = q[0]->pos.y, y1 = y0;
  for (const Vertex* p : q) {
    x0 = std::min(x0, p->pos.x);
    x1 = std::max(x1, p->pos.x);
    y0 = std::min(y0, p->pos.y);
    y1 = std::max(y1, p->pos.y);
  }
  for (const Vertex* p : q)
    if ((p->pos.x != x0 && p->pos.x != x1) || (p->pos.y != y0 && p->pos.y != y1)) return false;
  if (!(x1 > x0 && y1 > y0)) return true;  // covers nothing
  // The colour of the top row and of the bottom row; any change across a row
  // is not a vertical gradient.
  Color4B top, bottom;
  bool haveTop = false, haveBottom = false;
  for (const Vertex* p : q) {
    Color4B& c = p->pos.y == y0 ? top : bottom;
    bool& have = p->pos.y == y0 ? haveTop : haveBottom;
    if (have && !(c == p->color)) return false;
    c = p->color;
    have = true;
  }
  const float vy0 = std::max(y0, 0.0f), vy1 = std::min(y1, float(height_));
  const float vx0 = std::max(x0, 0.0f), vx1 = std::min(x1, float(width_));
  if (vy1 <= vy0 || vx1 <= vx0) return true;  // off screen
  flushScratch(nullptr);                      // keep the drawing order
  // Opaque fills need no blending: the renderer then fills like memset.
  const bool opaque = top.a == 255 && bottom.a == 255;
  if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  if (top == bottom) {
    const SDL_FRect r{vx0, vy0, vx1 - vx0, vy1 - vy0};
    if (!opaque && top.a > 0 && blendFillDirect(r, top)) return true;
    SDL_SetRenderDrawColor(renderer_, top.r, top.g, top.b, top.a);
    SDL_RenderFillRectF(renderer_, &r);
  } else {
    // Bands of one colour each, at most one per level a channel can take,
    // over the visible rows only: as smooth as 8 bits allow.
    auto lerp = [](Color4B a, Color4B b, float t) {
      auto ch = [t](uint8_t p, uint8_t q) {
        return uint8_t(std::lround(float(p) + (float(q) - float(p)) * t));
      };
      return Color4B(ch(a.r, b.r), ch(a.g, b.g), ch(a.b, b.b), ch(a.a, b.a));
    };
    // Whole rows, so bands meet without a gap or an overlap.
    const int row0 = int(std::floor(vy0)), row1 = int(std::ceil(vy1));
    const int col0 = int(std::floor(vx0)), col1 = int(std::ceil(vx1));
    const int rows = row1 - row0, bands = std::clamp(rows, 1, 256);
    for (int k = 0; k < bands; ++k) {
      const int b0 = row0 + rows * k / bands, b1 = row0 + rows * (k + 1) / bands;
      if (b1 <= b0) continue;
      const Color4B c = lerp(top, bottom, (0.5f * float(b0 + b1) - y0) / (y1 - y0));
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      const SDL_Rect r{col0, b0, col1 - col0, b1 - b0};
      SDL_RenderFillRect(renderer_, &r);
    }
  }
  if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return true;
}

// A see-through box over much of the screen (a fade, a panel's shade) is
// the software renderer's costliest fill; blended straight into the pixels
// it costs a third, with the same result.
bool SdlRenderDevice::blendFillDirect(const SDL_FRect& r, Color4B c) {
  if (!copies_ || !copiesUsable_ || !target_ || target_->format->format != SDL_PIXELFORMAT_ARGB8888 ||
      SDL_MUSTLOCK(target_))
    return false;
  // The box in whole pixels as the renderer takes it: each figure cut
  // towards zero, at least one pixel wide and high.
  const int x = int(r.x), y = int(r.y), w = std::max(int(r.w), 1), h = std::max(int(r.h), 1);
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, target_->w), y1 = std::min(y + h, target_->h);
  SDL_RenderFlush(renderer_);  // what is queued lands first
  blendFillArgb(static_cast<uint32_t*>(target_->pixels), target_->pitch / 4, x0, y0, x1, y1, c);
  return true;
}

void SdlRenderDevice::put(const Vertex& v) {
  SDL_Vertex o;
  o.position = SDL_FPoint{v.pos.x, v.pos.y};
  o.color = SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a};
  o.tex_coord = SDL_FPoint{unit(v.uv.x), unit(v.uv.y)};
  scratch_.push_back(o);
}

// Textured triangles that are not a plain quad (rare) still go through the
// rasteriser, which loses precision in its texture mapping on large
// triangles; they are cut into pieces no longer than kMaxEdge pixels.
void SdlRenderDevice::split(const Vertex& a, const Vertex& b, const Vertex& c, int depth, bool textured) {
  // Flat colour keeps no texture mapping to lose; large pieces are only cut
  // so the parts off screen can be dropped.
  const float kMaxEdge = textured ? 96.0f : 512.0f;
  if (depth > 0 && !visible(a, b, c)) return;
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
    split(a, m, c, depth + 1, textured);
    split(m, b, c, depth + 1, textured);
  } else if (longest == bc) {
    Vertex m = mid(b, c);
    split(a, b, m, depth + 1, textured);
    split(a, m, c, depth + 1, textured);
  } else {
    Vertex m = mid(c, a);
    split(a, b, m, depth + 1, textured);
    split(m, b, c, depth + 1, textured);
  }
}

void SdlRenderDevice::present() {
  if (captureRequested_) {
    captureRequested_ = false;
    hasCapture_ = readPixels(capture_);
  }
  if (beforePresent_) beforePresent_();
  SDL_RenderPresent(renderer_);
  if (copies_) copies_->endFrame();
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
  if (!hasCapture_) return readPixels(out);
  out = std::move(capture_);
  capture_ = Image();
  hasCapture_ = false;
  return true;
}

}  // namespace zx
