// The five lifetime figures of the profile: runs played, total flight time
// (days, hours, minutes, seconds), best and total distance, coin balance;
// and "Watch best run", which plays the furthest run kept (of any copter)
// again. It only reads.
#pragma once

#include <array>
#include <optional>

#include "app/Replay.h"
#include "app/Trace.h"
#include "menus/MenuScreen.h"

class Stats : public MenuScreen {
 public:
  struct TimeSplit {
    int days = 0, hours = 0, minutes = 0, seconds = 0;
  };
  // Whole seconds into days (no upper limit), hours, minutes and seconds;
  // a negative total (a damaged profile) shows as zero.
  static TimeSplit splitTime(int totalSeconds);
  // "01d::01h::01m::01s"
  static std::string formatTime(const TimeSplit& t);

  static zx::Ptr<zx::Scene> createScene();
  Stats() = default;
  ~Stats() override;
  bool init();

  int games = 0, coins = 0, bestScore = 0, totalScore = 0, totalTime = 0;
  TimeSplit time;
  std::array<zx::Ptr<zx::Label>, 5> captions;
  std::array<zx::Ptr<zx::Label>, 5> values;

  // The figures shown, for the trace.
  void writeTrace(Trace::Writer& w) const;
  // The furthest kept run, when there is one; whether it can be watched on
  // this screen (a run flies the same only on the screen shape it was flown on).
  std::optional<Replay> bestRun;
  bool watchable = false;
  zx::Ptr<zx::Sprite> watchButton, watchIcon;
  zx::Ptr<zx::Label> watchLabel;
  void watchBestRun();

  bool onTouchBegan(zx::Touch& touch) override;
};
