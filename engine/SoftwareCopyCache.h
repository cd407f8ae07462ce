// Faster rectangle copies for SDL's software renderer, with the same pixels.
// A scaled copy there first stretches the source into a scratch picture of
// the box's size and then blends that in, every time; most of the game's
// pictures are drawn at one size frame after frame, so the stretched picture
// is kept and only blended. Its rows
// where every pixel is opaque are drawn from a copy in the screen's own
// format without blending, which for an opaque pixel gives what blending
// gives, as row copies. A copy is kept once drawn at one size in a few
// frames running. Engine-internal: only SdlRenderDevice uses it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Geometry.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace zx {

class SoftwareCopyCache {
 public:
  // The renderer stays owned by the caller; its default target must be
  // drawn at one screen pixel per pixel while the cache is used.
  explicit SoftwareCopyCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SoftwareCopyCache();
  SoftwareCopyCache(const SoftwareCopyCache&) = delete;
  SoftwareCopyCache& operator=(const SoftwareCopyCache&) = delete;

  // Draws `src` of the texture (`handle` names it) into the box `dst`
  // (whole pixels) with the tint's colour and opacity, alpha blended, and
  // says true; false when it is left to the renderer this time (a size not
  // drawn in the frames before, a box too large to keep, nothing to gain).
  bool draw(uint32_t handle, SDL_Texture* source, const SDL_Rect& src, const SDL_Rect& dst, Color4B tint);
  // The texture is going: its kept copies go with it.
  void forget(uint32_t handle);
  // After each shown frame: copies not drawn for a while are dropped.
  void endFrame();
  void clear();

  size_t bytesKept() const { return bytes_; }
  size_t copiesKept() const { return copies_.size(); }
  int64_t copiesMade() const { return made_; }

  // What the kept copies may take at most.
  static constexpr size_t kBudgetBytes = size_t(64) << 20;
  // Frames running a copy is drawn in before it is kept.
  static constexpr uint64_t kSteadyFrames = 3;
  // Pixels of copies a frame makes, beyond its first copy.
  static constexpr size_t kMakePixelsPerFrame = size_t(1) << 20;
  // Frames a copy is kept without being drawn.
  static constexpr uint64_t kIdleFrames = 120;

 private:
  struct Key {
    uint32_t handle;
    int sx, sy, sw, sh, dw, dh;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  // A run of rows of the stretched picture, opaque or not.
  struct Band {
    int y0, y1;
    bool opaque;
  };
  struct Copy {
    // The picture at the box's size; null when unscaled (the source is it)
    // or wholly opaque (see-through tints go to the renderer).
    SDL_Texture* stretched = nullptr;
    SDL_Texture* opaque = nullptr;  // the same in the screen's format, for its opaque rows
    std::vector<Band> bands;
    size_t bytes = 0;
    uint64_t lastDrawn = 0;
  };

  Copy* make(const Key& key, SDL_Texture* source, const SDL_Rect& src);
  void release(Copy& c);
  void trim();

  SDL_Renderer* renderer_;
  std::unordered_map<Key, Copy, KeyHash> copies_;
  std::vector<uint8_t> scratch_;  // a copy's pixels as it is made
  struct Sighting {
    uint64_t first, last;  // the frames running a copy not kept yet was drawn in
  };
  std::unordered_map<Key, Sighting, KeyHash> seen_;
  size_t bytes_ = 0;
  uint64_t frame_ = 1;
  int64_t made_ = 0;
  size_t madeThisFrame_ = 0;  // pixels
};

}  // namespace zx
