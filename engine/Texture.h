// A texture known by its pixel size. The renderer keeps the backend handle;
// with the null renderer a texture still has its real size, so layouts and
// body sizes are the same headless.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ptr.h"

namespace zx {

struct Image {
  int width = 0;                 // pixels
  int height = 0;                // pixels
  std::vector<uint8_t> rgba;     // width * height * 4, row 0 at the top
};

class Texture {
 public:
  Texture(int width, int height, uint32_t handle) : width_(width), height_(height), handle_(handle) {}
  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  Size getContentSize() const { return Size(float(width_), float(height_)); }
  uint32_t handle() const { return handle_; }  // renderer's id; 0 = none

 private:
  int width_;
  int height_;
  uint32_t handle_;
};

// Loads each image file once (by asset name) and hands out shared textures.
class TextureCache {
 public:
  static TextureCache& getInstance();
  // Null when the file is missing or undecodable (logged once).
  Ptr<Texture> addImage(const std::string& assetName);
  Ptr<Texture> getTexture(const std::string& assetName) const;
  // Creates a texture from pixels (labels); not cached by name.
  Ptr<Texture> createFromImage(const Image& image);
  void removeAll();

 private:
  TextureCache() = default;
  std::vector<std::pair<std::string, Ptr<Texture>>> textures_;
};

}  // namespace zx
