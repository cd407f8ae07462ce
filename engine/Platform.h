// The backend contract: what a platform gives the engine. Three backends
// implement it: the SDL window (accelerated renderer, SDL_mixer audio, real
// time), headless (software renderer on an offscreen surface, no audio
// device, fixed 1/60 s steps as fast as the CPU allows) and, in the browser
// build, the page's canvas (the SDL window's code, paced by the browser).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Geometry.h"
#include "engine/Input.h"
#include "engine/Renderer.h"

namespace zx {

struct PlatformEvent {
  enum class Type {
    QUIT,
    TOUCH_DOWN,
    TOUCH_MOVE,
    TOUCH_UP,
    KEY_DOWN,
    KEY_UP,
    ENTER_BACKGROUND,
    ENTER_FOREGROUND
  };
  Type type = Type::QUIT;
  Vec2 pixel;                 // touch position, device pixels, y down
  bool designCoords = false;  // true: `pixel` already holds a design point (scripts)
  KeyCode key = KeyCode::NONE;
};

class Platform {
 public:
  virtual ~Platform() = default;
  virtual bool init(int widthPx, int heightPx) = 0;
  virtual Size frameSizePixels() const = 0;
  virtual void pollEvents(std::vector<PlatformEvent>& out) = 0;
  virtual RenderDevice& renderDevice() = 0;
  virtual AudioDevice& audioDevice() = 0;
  // Windowed: wait for the next frame time. Headless: return at once.
  virtual void waitForNextFrame(double interval) = 0;
  virtual bool isHeadless() const = 0;
  virtual void toggleFullscreen() {}
  // The window's icon from an image file (a window backend only).
  virtual void setWindowIcon(const std::string& imageFile) { (void)imageFile; }
  // Played by touch first (a phone or a tablet in the browser): screens
  // leave out what they would say about keys.
  virtual bool touchFirst() const { return false; }

  // The application's way to take events at once. A backend whose events
  // can arrive while no frame runs (a browser stops the frames of a hidden
  // page) calls wake() so they are polled and handled then.
  void setEventWake(std::function<void()> wake) { wake_ = std::move(wake); }

 protected:
  void wake() {
    if (wake_) wake_();
  }

 private:
  std::function<void()> wake_;
};

// Opens a backend: headless or the SDL window.
Ptr<Platform> createPlatform(bool headless);

}  // namespace zx
