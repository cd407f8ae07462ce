// The browser page: the SDL window's code on the page's canvas, paced by the
// browser's animation frames (the application hands its frame to the
// browser, so there is no waiting here). A hidden page is reported at once,
// since the browser runs no frames for it, and the profile store is copied to
// the page's persistent storage after every write and when the page hides.
#pragma once

#include "engine/SdlPlatform.h"

namespace zx {

class WebPlatform : public SdlPlatform {
 public:
  WebPlatform() = default;
  ~WebPlatform() override;
  bool init(int widthPx, int heightPx) override;
  void pollEvents(std::vector<PlatformEvent>& out) override;
  void waitForNextFrame(double) override {}
  void toggleFullscreen() override;

  // Called from the page's visibility callback.
  void visibilityChanged(bool hidden);

 private:
  std::vector<PlatformEvent> pending_;
  bool registered_ = false;
};

// Asks the page to copy the profile folder to persistent storage (the page
// runs at most one copy at a time and repeats it if more writes came in).
void flushProfileStorage();

}  // namespace zx
