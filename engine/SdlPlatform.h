// The desktop window: an SDL window of the requested surface size, an
// accelerated renderer (software otherwise), SDL_mixer audio and real-time
// frame pacing: by the display's vsync where it really holds presents to
// 1/60 s, else by our own FramePacer, which holds each frame back until its
// moment just before it is shown. The left mouse button is the
// touch; F11 switches to desktop fullscreen and back. Game controllers come in
// as keys (SdlGamepads).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/FramePacer.h"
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

 protected:
  // False where something else paces the frames (the browser's animation
  // frame): then nothing here waits.
  virtual bool pacesItself() const { return true; }

 private:
  // Whether presents really wait for a display refreshing about every
  // 1/60 s (a virtual X server's renderer claims vsync and returns at once).
  bool displayPacesPresents();
  void beforePresent();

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
  FramePacer pacer_;
  VsyncWatch vsyncWatch_;
  double interval_ = 1.0 / 60.0;  // seconds, as the application last asked
  bool vsync_ = false;            // the display paces the presents
  bool presented_ = false;        // a frame was shown since the last wait
};

}  // namespace zx
