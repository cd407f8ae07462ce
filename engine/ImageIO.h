// Image files in and out: decoding through SDL_image into our RGBA layout,
// and PNG writing (screenshots, test fixtures).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Texture.h"

namespace zx {

// The largest image decoded, a side in pixels. The biggest the game ships is
// 2560 x 2048; every renderer the game runs on takes textures this big. A
// header that claims more is refused before a pixel is decoded: the memory
// for its pixels (up to 16 GB for a 69-byte file) is never asked for.
constexpr int kMaxImageSide = 4096;

// The width and height a PNG or QOI header gives; false for anything else
// (the game ships no other format) or a header cut short.
bool readImageSize(const uint8_t* bytes, size_t size, int& width, int& height);
// Whether an image with these first bytes may be decoded; `why` says why not.
bool imageDecodable(const uint8_t* bytes, size_t size, std::string& why);

// A PNG or QOI within kMaxImageSide. False (out untouched) when undecodable
// or refused, with a log line naming `what` (the file).
bool decodeImage(const std::vector<uint8_t>& bytes, Image& out, const std::string& what = "image");
bool loadImageFile(const std::string& path, Image& out);
bool savePng(const Image& image, const std::string& path);
// A thread of ours that decoded images calls this before it ends: the
// decoder keeps per-thread state (its last error text) that only this frees.
void endDecodingThread();
// Gives fully transparent pixels next to visible ones the average colour of
// those neighbours (alpha stays 0), so linear filtering at a sprite's edge
// blends towards its own colour instead of a dark fringe.
void bleedTransparentEdges(Image& image);

}  // namespace zx
