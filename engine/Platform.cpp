/*
 * Picks the platform backend: headless in any build when asked for, otherwise the browser canvas
 * under Emscripten and the SDL window elsewhere.
 */
#include "engine/Platform.h"

#include "engine/HeadlessPlatform.h"
#include "engine/SdlPlatform.h"
#ifdef __EMSCRIPTEN__
#include "engine/WebPlatform.h"
#endif

namespace zx {

Ptr<Platform> createPlatform(bool headless) {
  if (headless) return std::make_shared<HeadlessPlatform>();
#ifdef __EMSCRIPTEN__
  return std::make_shared<WebPlatform>();
#else
  return std::make_shared<SdlPlatform>();
#endif
}

}  // namespace zx
