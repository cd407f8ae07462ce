// A short message over the running scene: shown for about two seconds, then
// faded and removed. Several at once stack downwards from the top.
#pragma once

#include <string>

#include "app/ScreenLayer.h"

class Toast : public ScreenLayer {
 public:
  static constexpr const char* kName = "zx.toast";
  static constexpr int kZOrder = 100001;  // above every game layer and the achievements view
  static constexpr float kShowSeconds = 1.6f;
  static constexpr float kFadeSeconds = 0.4f;

  // Adds a toast to the running scene; with no scene it is only logged.
  // Returns the toast (null when there was no scene).
  static Toast* show(const std::string& text);
};
