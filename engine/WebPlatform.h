// The browser page: the SDL window's code on the page's canvas, paced by the
// browser's animation frames (the application hands its frame to the
// browser, so there is no waiting here). A hidden page is reported at once,
// since the browser runs no frames for it, and the profile store is copied to
// the page's persistent storage after every write and when the page hides.
// A phone held upright (the page shows its "turn your phone" hint over the
// game) counts as out of sight too. The page also says when the asset files
// it fetches after the first frame are in, and whether it is a touch device.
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
  bool touchFirst() const override;

  // Called from the page's visibility callback and from its orientation
  // watch: the game is in the background while either holds.
  void visibilityChanged(bool hidden);
  void uprightChanged(bool upright);

 protected:
  bool pacesItself() const override { return false; }

 private:
  void outOfSightChanged(bool wasOut);
  std::vector<PlatformEvent> pending_;
  bool registered_ = false;
  bool hidden_ = false;
  bool upright_ = false;
};

// Asks the page to copy the profile folder to persistent storage (the page
// runs at most one copy at a time and repeats it if more writes came in).
void flushProfileStorage();

}  // namespace zx
