// The run-end achievement checks. GameOverLayer::checkAch gathers what the
// run end has just written and unlocks, through the game-services bridge,
// every achievement of the table whose condition holds at a run end (rows
// 1-22), again at every run end (repeats are harmless to the provider).
#pragma once

#include <vector>

#include "overlays/GameOverLayer.h"

// The figures the conditions read, as they stand after the run end.
struct RunFigures {
  int gamesPlayed = 0;      // "NOGAMES", this run counted
  int runDistance = 0;      // metres
  int totalScore = 0;       // "TOTALSCORE"
  int runCoins = 0;         // coins picked up in the run
  int runsOver2000 = 0;     // "TEN2000"
  int runsOver3000 = 0;     // "FIVE3000"
  int copterIndex = 0;      // "COPNUM"
  int copterDistance = 0;   // the flown copter's "COPnDIS"
  int gravityContacts = 0;  // "GRCOLL"
  int coinBalance = 0;      // "TOTALCOINS"
};

// Achievement numbers 1..22 whose condition holds, in ascending order.
std::vector<int> runEndAchievements(const RunFigures& f);
