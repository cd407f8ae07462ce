// The SDL_Renderer behind our RenderDevice: textures as SDL textures (alpha
// blended, linear filtering). On an accelerated renderer each submitted batch
// is one SDL_RenderGeometry call. On the software renderer (headless runs and
// windows without a GPU) upright and quarter-turned textured quads are drawn
// as rectangle copies, which it handles exactly, flat boxes and vertical
// gradients as rectangle fills, and everything else as triangles clipped to
// the view. Engine-internal: game code never sees SDL.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/Renderer.h"

struct SDL_FRect;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Vertex;

namespace zx {

class SoftwareCopyCache;

class SdlRenderDevice : public RenderDevice {
 public:
  // The renderer stays owned by the caller; this device only draws on it.
  // `target`, when given, is the surface a software renderer draws on,
  // which the device may then also write itself.
  SdlRenderDevice(SDL_Renderer* renderer, int widthPx, int heightPx, SDL_Surface* target = nullptr);
  ~SdlRenderDevice() override;

  uint32_t createTexture(const Image& image) override;
  void destroyTexture(uint32_t handle) override;
  void clear(Color4B color) override;
  void submit(uint32_t texture, const Vertex* vertices, int count) override;
  void present() override;
  bool readPixels(Image& out) override;
  int pixelWidth() const override { return width_; }
  int pixelHeight() const override { return height_; }

  // Keeps a copy of the next frame's pixels, taken just before it is shown
  // (an accelerated back buffer is undefined after presenting); without one
  // the capture reads what the renderer holds now.
  void requestCapture() override { captureRequested_ = true; }
  bool takeCapture(Image& out) override;
  bool captureRequested() const { return captureRequested_; }

  // Runs just before each frame is handed to the display, after its
  // capture: a window waits there for the frame's moment, so the time the
  // frame's work took does not move it.
  void setBeforePresent(std::function<void()> hook) { beforePresent_ = std::move(hook); }

  // On the software renderer, scaled and partly opaque copies are drawn
  // from kept copies (SoftwareCopyCache) and see-through boxes blended
  // straight into the target surface, with the same pixels; off, all goes
  // to the renderer as it comes (to compare the two).
  void useFastPaths(bool on);
  const SoftwareCopyCache* copyCache() const { return copies_.get(); }

  int64_t drawCalls() const { return drawCalls_; }
  size_t textureCount() const { return textures_.size(); }

 private:
  SDL_Renderer* renderer_;
  SDL_Surface* target_;
  int width_;
  int height_;
  struct TextureEntry {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    uint32_t handle = 0;
  };
  std::unordered_map<uint32_t, TextureEntry> textures_;
  void put(const Vertex& v);
  void split(const Vertex& a, const Vertex& b, const Vertex& c, int depth, bool textured);
  bool visible(const Vertex& a, const Vertex& b, const Vertex& c) const;
  // Draws six untextured vertices that form an upright box of one colour or
  // of a vertical gradient as rectangle fills; false when they are not one.
  bool fillQuad(const Vertex* v);
  bool blendFillDirect(const SDL_FRect& r, Color4B c);
  void flushScratch(SDL_Texture* tex);
  // Draws six vertices laid out as Renderer::drawQuad does as one copy of a
  // texture rectangle; false when they are not such a quad.
  bool copyQuad(const TextureEntry& entry, const Vertex* v);
  void cutToView(SDL_Rect& src, SDL_FRect& dst) const;

  bool software_ = false;
  std::unique_ptr<SoftwareCopyCache> copies_;  // software renderer only
  bool copiesUsable_ = false;                  // this frame's target is drawn 1:1
  std::vector<SDL_Vertex> scratch_;            // kept between calls
  bool captureRequested_ = false;
  bool hasCapture_ = false;
  Image capture_;
  int64_t drawCalls_ = 0;
  std::function<void()> beforePresent_;
};

}  // namespace zx
