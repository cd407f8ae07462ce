// No window and no audio device: the software renderer draws into an
// offscreen surface (screenshots read it back), sound is silent and frames
// follow each other without waiting.
#pragma once

#include <memory>

#include "engine/Platform.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace zx {

class HeadlessPlatform : public Platform {
 public:
  HeadlessPlatform() = default;
  ~HeadlessPlatform() override;
  bool init(int widthPx, int heightPx) override;
  Size frameSizePixels() const override { return Size(float(width_), float(height_)); }
  void pollEvents(std::vector<PlatformEvent>&) override {}
  RenderDevice& renderDevice() override { return *device_; }
  AudioDevice& audioDevice() override { return audio_; }
  void waitForNextFrame(double) override {}
  bool isHeadless() const override { return true; }

 private:
  int width_ = 0;
  int height_ = 0;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<RenderDevice> device_;
  SilentAudio audio_;
};

}  // namespace zx
