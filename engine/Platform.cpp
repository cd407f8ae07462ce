#include "engine/Platform.h"

#include "engine/HeadlessPlatform.h"
#include "engine/SdlPlatform.h"

namespace zx {

Ptr<Platform> createPlatform(bool headless) {
  if (headless) return std::make_shared<HeadlessPlatform>();
  return std::make_shared<SdlPlatform>();
}

}  // namespace zx
