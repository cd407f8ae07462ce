// The desktop achievements view: all 25 achievements with the unlocked ones
// lit, over the running scene. While it is open the scene underneath is
// paused (as the phone's own view would freeze the game) and every touch is
// swallowed; a touch or the back key closes it.
#pragma once

#include <memory>
#include <vector>

#include "app/ScreenLayer.h"

class AchievementsOverlay : public ScreenLayer {
 public:
  static constexpr const char* kName = "zx.achievements";
  static constexpr int kZOrder = 100000;

  // Opens the view on the running scene (once; a second call keeps the
  // open one). Null when there is no scene.
  static AchievementsOverlay* show();
  // Closes it and lets the scene run again from the next timer step.
  void close();

  int unlockedCount = 0;

 private:
  void build();
  void pauseScene(zx::Node* node);
  std::vector<std::weak_ptr<zx::Node>> paused_;
  bool closed_ = false;
};
