// The one image every label's pixels are built in before they become a
// texture.
#pragma once

#include "engine/Geometry.h"
#include "engine/Texture.h"

namespace zx::text {

// The scratch image sized w x h pixels, every pixel clear in `clear`'s colour.
Image& scratchImage(int w, int h, Color4B clear);

}  // namespace zx::text
