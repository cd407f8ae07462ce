// Image files in and out: decoding through SDL_image into our RGBA layout,
// and PNG writing (screenshots, test fixtures).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Texture.h"

namespace zx {

// Any format SDL_image reads. False (out untouched) when undecodable.
bool decodeImage(const std::vector<uint8_t>& bytes, Image& out);
bool loadImageFile(const std::string& path, Image& out);
bool savePng(const Image& image, const std::string& path);

}  // namespace zx
