// The day's flight: today's date (UTC), the best distance flown on it, the
// streak of days flown one after the other, and the play button that flies
// the day's course. Every attempt flies the same course; the day's best run
// flies beside the player as the ghost.
#pragma once

#include <string>

#include "menus/MenuScreen.h"

class DailyScreen : public MenuScreen {
 public:
  static zx::Ptr<zx::Scene> createScene();
  DailyScreen() = default;
  ~DailyScreen() override;
  bool init();

  // "4 January 2027" for 20270104.
  static std::string formatDate(int yyyymmdd);

  int day = 0;
  int best = 0;
  int streak = 0;
  zx::Ptr<zx::Label> dateLabel, bestLabel, streakLabel;
  zx::Ptr<zx::Sprite> playButton, playIcon;

  bool onTouchBegan(zx::Touch& touch) override;
  void onTouchEnded(zx::Touch& touch) override;
  void fly();

 private:
  bool playPressed_ = false;
};
