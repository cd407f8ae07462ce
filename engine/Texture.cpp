/*
 * Turns decoded images into shared textures, uploads them to the current renderer's device and
 * keeps the named ones in a list searched by full path. A second list, of live devices, decides
 * whether a dying texture may still hand its handle back. Emptying the cache drops only its own
 * references, so a texture held elsewhere lives on.
 */
#include "engine/Texture.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ImageIO.h"
#include "engine/Log.h"
#include "engine/Renderer.h"

namespace zx {

namespace {

std::vector<RenderDevice*>& liveDevices() {
  static auto* devices = new std::vector<RenderDevice*>();  // outlives static destructors
  return *devices;
}

// Stops at the first pixel with any alpha: at once for almost every image.
bool everyPixelClear(const Image& image) {
  // Alpha is the fourth byte of a pixel: a two-pixel image is checked at bytes 3 and 7.
  for (size_t i = 3; i < image.rgba.size(); i += 4)
    if (image.rgba[i] != 0) return false;
  return true;
}

}  // namespace

void registerRenderDevice(RenderDevice* device) {
  if (device && !isRenderDeviceLive(device)) liveDevices().push_back(device);
}

void unregisterRenderDevice(RenderDevice* device) {
  auto& v = liveDevices();
  v.erase(std::remove(v.begin(), v.end(), device), v.end());
}

bool isRenderDeviceLive(const RenderDevice* device) {
  const auto& v = liveDevices();
  return device && std::find(v.begin(), v.end(), device) != v.end();
}

Texture::Texture(int width, int height, uint32_t handle, RenderDevice* device)
    : width_(width), height_(height), handle_(handle), device_(device) {}

Texture::~Texture() {
  // The device pointer is only compared with the live list until it is found there, so a dangling
  // one is not followed.
  if (handle_ != 0 && isRenderDeviceLive(device_)) device_->destroyTexture(handle_);
}

TextureCache& TextureCache::getInstance() {
  static TextureCache cache;
  return cache;
}

Ptr<Texture> TextureCache::createFromImage(const Image& image) {
  if (image.width <= 0 || image.height <= 0) return nullptr;
  Renderer* renderer = Director::getInstance().getRenderer();
  RenderDevice* device = renderer ? renderer->device() : nullptr;
  uint32_t handle = device ? device->createTexture(image) : 0;
  // Without an upload the texture still carries its pixel size, but no device, so its destructor
  // has nothing to free.
  auto texture = std::make_shared<Texture>(image.width, image.height, handle, handle ? device : nullptr);
  texture->setClear(everyPixelClear(image));
  return texture;
}

Ptr<Texture> TextureCache::getTexture(const std::string& assetName) const {
  std::string path = FileUtils::getInstance().fullPathForFilename(assetName);
  if (path.empty()) return nullptr;
  // Keys are full paths, so two asset names that resolve to the same file share one texture.
  for (const auto& [key, tex] : textures_) {
    if (key == path) return tex;
  }
  return nullptr;
}

Ptr<Texture> TextureCache::addImage(const std::string& assetName) {
  if (auto cached = getTexture(assetName)) return cached;
  FileUtils& files = FileUtils::getInstance();
  std::string path = files.fullPathForFilename(assetName);
  auto bytes = path.empty() ? std::nullopt : files.getDataFromFile(assetName);
  Image image;
  if (!bytes || !decodeImage(*bytes, image, assetName)) {
    // The set silences repeated log lines only. Loading is tried again on each call, so a file
    // that turns up later can still be found.
    if (misses_.insert(assetName).second) {
      log(path.empty() ? "image not found: %s" : "image unreadable: %s", assetName.c_str());
    }
    return nullptr;
  }
  // The asset build has already bled the transparent edges of every image.
  Ptr<Texture> tex = createFromImage(image);
  if (tex) textures_.emplace_back(path, tex);
  return tex;
}

Ptr<Texture> TextureCache::addDecodedImage(const std::string& assetName, const std::string& path,
                                           const Image& image) {
  if (auto cached = getTexture(assetName)) return cached;
  Ptr<Texture> tex = createFromImage(image);
  // The path must be the one fullPathForFilename gives for this asset, or getTexture will not find
  // the entry.
  if (tex) textures_.emplace_back(path, tex);
  return tex;
}

void TextureCache::removeAll() {
  textures_.clear();
  misses_.clear();
}

}  // namespace zx
