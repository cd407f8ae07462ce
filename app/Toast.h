// A short message over the running scene: shown for about two seconds, then
// faded and removed. Several at once stack downwards from the top, two deep;
// more wait their turn.
#pragma once

#include <cstdint>
#include <string>

#include "app/ScreenLayer.h"

class Toast : public ScreenLayer {
 public:
  static constexpr const char* kName = "zx.toast";
  static constexpr int kZOrder = 100001;  // above every game layer and the achievements view
  static constexpr float kShowSeconds = 1.6f;
  static constexpr float kFadeSeconds = 0.4f;
  static constexpr int kMostAtOnce = 2;

  // Adds a toast to the running scene; with no scene it is only logged.
  // Returns the toast (null when there was no scene).
  static Toast* show(const std::string& text);

 private:
  static constexpr float kFrameSeconds = 1.0f / 60;  // every frame is one fixed step
  int place_ = 0;                                    // the row from the top it shows in
  uint64_t endFrame_ = 0;                            // the frame it is gone by
};
