// The desktop achievements view over the running scene: all 25, a page of
// seven at a time, each with its title, its condition in plain words,
// whether and on which day it was unlocked, and the player's figure against
// the target for the ones that count. While it is open the scene underneath
// is paused (as the phone's own view would freeze the game) and every touch
// is swallowed; the side arrows (or the arrow keys, a pad's d-pad or stick)
// turn pages, any other touch, the back key, Enter or Space close it.
#pragma once

#include <memory>
#include <vector>

#include "app/ScreenLayer.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

class AchievementsOverlay : public ScreenLayer {
 public:
  static constexpr const char* kName = "zx.achievements";
  static constexpr int kZOrder = 100000;

  // Opens the view on the running scene (once; a second call keeps the
  // open one). Null when there is no scene.
  static AchievementsOverlay* show();
  // Closes it and lets the scene run again from the next timer step.
  void close();

  static constexpr int kPerPage = 7;
  static int pageCount() { return (25 + kPerPage - 1) / kPerPage; }
  // Shows page 0..pageCount()-1; others are ignored.
  void showPage(int index);

  int unlockedCount = 0;
  int page = 0;
  bool confirmPressed = false;  // Enter or Space went down while open
  zx::Ptr<zx::Sprite> prevArrow, nextArrow;
  zx::Ptr<zx::Node> rows;  // the shown page's rows
  zx::Ptr<zx::Label> pageLabel;

 private:
  void build();
  void onTouchEnded(zx::Vec2 p);
  void pauseScene(zx::Node* node);
  std::vector<std::weak_ptr<zx::Node>> paused_;
  bool closed_ = false;
};
