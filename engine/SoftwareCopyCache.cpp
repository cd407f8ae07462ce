#include "engine/SoftwareCopyCache.h"

#include <SDL.h>

#include <algorithm>

namespace zx {

namespace {

// Opaque runs shorter than this are drawn with their neighbours: a copy
// call costs more than blending a few rows.
constexpr int kMinOpaqueRows = 4;

// Pixels as bytes R, G, B, A (SDL_PIXELFORMAT_RGBA32).
bool opaqueRow(const uint8_t* row, int w) {
  uint8_t all = 0xff;
  for (int x = 0; x < w; ++x) all &= row[4 * x + 3];
  return all == 0xff;
}

// The same pixels as bytes B, G, R, A (SDL_PIXELFORMAT_BGRA32).
void toBgra(std::vector<uint8_t>& rgba, size_t count) {
  for (size_t i = 0; i < 4 * count; i += 4) std::swap(rgba[i], rgba[i + 2]);
}

}  // namespace

size_t SoftwareCopyCache::KeyHash::operator()(const Key& k) const {
  size_t h = k.handle;
  for (int v : {k.sx, k.sy, k.sw, k.sh, k.dw, k.dh}) h = h * 1000003u ^ size_t(uint32_t(v));
  return h;
}

SoftwareCopyCache::~SoftwareCopyCache() {
  clear();
}

void SoftwareCopyCache::release(Copy& c) {
  if (c.stretched) SDL_DestroyTexture(c.stretched);
  if (c.opaque) SDL_DestroyTexture(c.opaque);
  c.stretched = c.opaque = nullptr;
  bytes_ -= c.bytes;
  c.bytes = 0;
}

void SoftwareCopyCache::clear() {
  for (auto& [key, copy] : copies_) release(copy);
  copies_.clear();
  seen_.clear();
}

void SoftwareCopyCache::forget(uint32_t handle) {
  for (auto it = copies_.begin(); it != copies_.end();) {
    if (it->first.handle != handle) {
      ++it;
      continue;
    }
    release(it->second);
    it = copies_.erase(it);
  }
  std::erase_if(seen_, [handle](const auto& s) { return s.first.handle == handle; });
}

void SoftwareCopyCache::endFrame() {
  ++frame_;
  madeThisFrame_ = 0;
  for (auto it = copies_.begin(); it != copies_.end();) {
    if (it->second.lastDrawn + kIdleFrames >= frame_) {
      ++it;
      continue;
    }
    release(it->second);
    it = copies_.erase(it);
  }
  // A run of frames ends with a frame the copy is not drawn in.
  std::erase_if(seen_, [this](const auto& s) { return s.second.last + 1 < frame_; });
}

void SoftwareCopyCache::trim() {
  while (bytes_ > kBudgetBytes) {
    auto oldest = copies_.end();
    for (auto it = copies_.begin(); it != copies_.end(); ++it)
      if (it->second.bytes > 0 &&
          (oldest == copies_.end() || it->second.lastDrawn < oldest->second.lastDrawn))
        oldest = it;
    if (oldest == copies_.end()) return;
    release(oldest->second);
    copies_.erase(oldest);
  }
}

SoftwareCopyCache::Copy* SoftwareCopyCache::make(const Key& key, SDL_Texture* source, const SDL_Rect& src) {
  const int w = key.dw, h = key.dh;
  // The renderer's own stretch, onto a picture of the box's size: the very
  // step (and the very result) of its scaled copy, done once.
  SDL_Texture* stretched =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!stretched) return nullptr;
  // Kept between makes: a fresh buffer of a screen's size costs its page
  // faults every time.
  std::vector<uint8_t>& pixels = scratch_;
  if (pixels.size() < size_t(w) * size_t(h) * 4) pixels.resize(size_t(w) * size_t(h) * 4);
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  bool ok = SDL_SetRenderTarget(renderer_, stretched) == 0;
  if (ok) {
    // The source's tint is the caller's: put back afterwards.
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureColorMod(source, &r, &g, &b);
    SDL_GetTextureAlphaMod(source, &a);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    // Read back in its own format (a plain copy); only the opaque rows'
    // copy needs the screen's.
    ok = SDL_RenderCopy(renderer_, source, &src, nullptr) == 0 &&
         SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) == 0;
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(source, r, g, b);
    SDL_SetTextureAlphaMod(source, a);
    SDL_SetRenderTarget(renderer_, target);
  }
  if (!ok) {
    SDL_DestroyTexture(stretched);
    return nullptr;
  }

  Copy copy;
  for (int y = 0; y < h;) {
    auto row = [&](int r) { return pixels.data() + size_t(r) * size_t(w) * 4; };
    const bool opaque = opaqueRow(row(y), w);
    int end = y + 1;
    while (end < h && opaqueRow(row(end), w) == opaque) ++end;
    const bool keep = opaque && end - y >= kMinOpaqueRows;
    if (!copy.bands.empty() && copy.bands.back().opaque == keep)
      copy.bands.back().y1 = end;
    else
      copy.bands.push_back(Band{y, end, keep});
    y = end;
  }
  const bool anyOpaque =
      std::any_of(copy.bands.begin(), copy.bands.end(), [](const Band& b) { return b.opaque; });
  if (anyOpaque) {
    // Bytes B, G, R, A: the offscreen surface's ARGB8888 words on a
    // little-endian machine, so its rows are plain copies there.
    copy.opaque = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_BGRA32, SDL_TEXTUREACCESS_STATIC, w, h);
    toBgra(pixels, size_t(w) * size_t(h));
    if (copy.opaque && SDL_UpdateTexture(copy.opaque, nullptr, pixels.data(), w * 4) == 0) {
      SDL_SetTextureBlendMode(copy.opaque, SDL_BLENDMODE_NONE);
      copy.bytes += size_t(w) * size_t(h) * 4;
    } else {
      if (copy.opaque) SDL_DestroyTexture(copy.opaque);
      copy.opaque = nullptr;
      for (Band& b : copy.bands) b.opaque = false;
    }
  }
  const bool allOpaque = copy.opaque && copy.bands.size() == 1;
  const bool scaled = src.w != w || src.h != h;
  if (scaled && !allOpaque) {
    SDL_SetTextureBlendMode(stretched, SDL_BLENDMODE_BLEND);
    copy.stretched = stretched;
    copy.bytes += size_t(w) * size_t(h) * 4;
  } else {
    // Unscaled, the source itself is the picture; wholly opaque, only a
    // see-through tint would need it, and that is left to the renderer.
    SDL_DestroyTexture(stretched);
    if (!copy.opaque) copy.bands.clear();  // nothing to gain: left to the renderer
  }
  bytes_ += copy.bytes;
  ++made_;
  copies_[key] = std::move(copy);
  trim();
  auto it = copies_.find(key);
  return it == copies_.end() ? nullptr : &it->second;
}

bool SoftwareCopyCache::draw(uint32_t handle, SDL_Texture* source, const SDL_Rect& src, const SDL_Rect& dst,
                             Color4B tint) {
  if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) return false;
  const Key key{handle, src.x, src.y, src.w, src.h, dst.w, dst.h};
  auto it = copies_.find(key);
  Copy* copy = it == copies_.end() ? nullptr : &it->second;
  if (!copy) {
    // Each copy kept takes up to twice its box in memory.
    if (size_t(dst.w) * size_t(dst.h) * 8 > kBudgetBytes / 2) return false;
    // Kept once drawn in kSteadyFrames frames running: a picture whose size
    // changes every frame or two (a zoom, a pulse) is not kept at all.
    auto [s, fresh] = seen_.try_emplace(key, Sighting{frame_, frame_});
    if (!fresh && s->second.last + 1 < frame_) s->second.first = frame_;  // a gap: count again
    s->second.last = frame_;
    if (frame_ - s->second.first + 1 < kSteadyFrames) return false;
    // Making a copy costs about two draws of it: a frame makes one large
    // copy, or small ones up to as many pixels, and the rest wait.
    const size_t pixels = size_t(dst.w) * size_t(dst.h);
    if (madeThisFrame_ > 0 && madeThisFrame_ + pixels > kMakePixelsPerFrame) return false;
    madeThisFrame_ += pixels;
    seen_.erase(s);
    copy = make(key, source, src);
    if (!copy) return false;
  }
  copy->lastDrawn = frame_;
  if (copy->bands.empty()) return false;
  if (!copy->stretched && tint.a != 255) return false;  // only the opaque rows are kept
  for (const Band& b : copy->bands) {
    const int rows = b.y1 - b.y0;
    const SDL_Rect to{dst.x, dst.y + b.y0, dst.w, rows};
    SDL_Texture* tex;
    SDL_Rect from;
    if (b.opaque && tint.a == 255) {
      tex = copy->opaque;
      from = SDL_Rect{0, b.y0, dst.w, rows};
    } else if (copy->stretched) {
      tex = copy->stretched;
      from = SDL_Rect{0, b.y0, dst.w, rows};
    } else {
      tex = source;
      from = SDL_Rect{src.x, src.y + b.y0, src.w, rows};
    }
    SDL_SetTextureColorMod(tex, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(tex, tint.a);
    SDL_RenderCopy(renderer_, tex, &from, &to);
  }
  return true;
}

}  // namespace zx
