// The desktop window: an SDL window of the requested surface size, an
// accelerated renderer with vsync when there is one (software otherwise),
// SDL_mixer audio and real-time frame pacing. The left mouse button is the
// touch; F11 switches to desktop fullscreen and back. Game controllers come in
// as keys (SdlGamepads).
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Platform.h"

struct SDL_Window;
struct SDL_Renderer;

namespace zx {

class MixerAudio;
class SdlGamepads;
class SdlRenderDevice;

class SdlPlatform : public Platform {
 public:
  SdlPlatform();
  ~SdlPlatform() override;
  bool init(int widthPx, int heightPx) override;
  Size frameSizePixels() const override { return Size(float(width_), float(height_)); }
  void pollEvents(std::vector<PlatformEvent>& out) override;
  RenderDevice& renderDevice() override;
  AudioDevice& audioDevice() override;
  void waitForNextFrame(double interval) override;
  bool isHeadless() const override { return false; }
  void toggleFullscreen() override;
  void setWindowIcon(const std::string& imageFile) override;

 private:
  int width_ = 0;
  int height_ = 0;
  bool videoInit_ = false;
  bool fullscreen_ = false;
  bool buttonDown_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<SdlRenderDevice> device_;
  std::unique_ptr<MixerAudio> audio_;
  std::unique_ptr<SdlGamepads> gamepads_;
  std::chrono::steady_clock::time_point nextFrame_;  // when the next frame is due
};

}  // namespace zx
