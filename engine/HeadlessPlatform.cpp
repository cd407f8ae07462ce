/*
 * Sets up drawing without a window: a pixel surface, a software renderer on it and a render device
 * over both. init must have succeeded before renderDevice is called, since that dereferences the
 * device. The destructor takes the three down in reverse order.
 */
#include "engine/HeadlessPlatform.h"

#include <SDL.h>

#include "engine/Log.h"
#include "engine/NullRenderDevice.h"
#include "engine/SdlRenderDevice.h"

namespace zx {

HeadlessPlatform::~HeadlessPlatform() {
  device_.reset();  // textures go before the renderer
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

bool HeadlessPlatform::init(int widthPx, int heightPx) {
  if (widthPx <= 0 || heightPx <= 0 || widthPx > 16384 || heightPx > 16384) {
    log("surface size %dx%d not usable", widthPx, heightPx);
    return false;
  }
  width_ = widthPx;
  height_ = heightPx;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, widthPx, heightPx, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  // Also covers a surface that could not be made, since renderer_ then stays null.
  if (!renderer_) {
    // Still run the game (traces, logic), just without pixels.
    log("offscreen renderer unavailable (%s): drawing nothing", SDL_GetError());
    device_ = std::make_unique<NullRenderDevice>(widthPx, heightPx);
    return true;
  }
  device_ = std::make_unique<SdlRenderDevice>(renderer_, widthPx, heightPx, surface_);
  return true;
}

}  // namespace zx
