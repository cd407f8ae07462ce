// A texture known by its pixel size. The renderer keeps the backend handle;
// with the null renderer a texture still has its real size, so layouts and
// body sizes are the same headless.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ptr.h"

namespace zx {

class RenderDevice;

struct Image {
  int width = 0;              // pixels
  int height = 0;             // pixels
  std::vector<uint8_t> rgba;  // width * height * 4, row 0 at the top
};

class Texture {
 public:
  // `device` is the device that owns `handle`; the handle is given back to it
  // when the texture goes, as long as that device still exists.
  Texture(int width, int height, uint32_t handle, RenderDevice* device = nullptr);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  Size getContentSize() const { return Size(float(width_), float(height_)); }
  uint32_t handle() const { return handle_; }  // renderer's id; 0 = none
  RenderDevice* device() const { return device_; }
  // Every pixel fully transparent (an animation's blank frame): whatever
  // its tint it shows nothing, so the renderer never sends it.
  bool isClear() const { return clear_; }
  void setClear(bool clear) { clear_ = clear; }

 private:
  int width_;
  int height_;
  uint32_t handle_;
  RenderDevice* device_;
  bool clear_ = false;
};

// Backends announce their devices' lifetimes, so a texture outliving its
// device (caches, pooled sprites) never frees a handle on a dead device.
void registerRenderDevice(RenderDevice* device);
void unregisterRenderDevice(RenderDevice* device);
bool isRenderDeviceLive(const RenderDevice* device);

// Loads each image file once (by asset name) and hands out shared textures.
class TextureCache {
 public:
  static TextureCache& getInstance();
  // Null when the file is missing or undecodable (logged once).
  Ptr<Texture> addImage(const std::string& assetName);
  Ptr<Texture> getTexture(const std::string& assetName) const;
  // Caches pixels decoded elsewhere (the preloader) under the asset's name and
  // full path, as addImage would have; an image already cached stays.
  Ptr<Texture> addDecodedImage(const std::string& assetName, const std::string& path, const Image& image);
  // Creates a texture from pixels (labels); not cached by name. Uploaded to
  // the current renderer's device; without one the handle is 0.
  Ptr<Texture> createFromImage(const Image& image);
  void removeAll();

 private:
  TextureCache() = default;
  std::vector<std::pair<std::string, Ptr<Texture>>> textures_;
  std::unordered_set<std::string> misses_;  // names already logged as missing
};

}  // namespace zx
