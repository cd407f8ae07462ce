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
// Gives fully transparent pixels next to visible ones the average colour of
// those neighbours (alpha stays 0), so linear filtering at a sprite's edge
// blends towards its own colour instead of a dark fringe.
void bleedTransparentEdges(Image& image);

}  // namespace zx
