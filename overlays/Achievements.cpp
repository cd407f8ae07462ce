/*
 * The rules and the reporting are kept apart here. One function turns a set of figures into a list
 * of numbers and touches nothing else; the layer's method copies its records into that set and
 * sends one unlock for each number returned. The records must already hold the ended run when it
 * is called.
 */
#include "overlays/Achievements.h"

#include "app/GameServices.h"
#include "app/ProfileKeys.h"

std::vector<int> runEndAchievements(const RunFigures& f) {
  const bool noCoins = f.runCoins == 0;
  const bool ownDistance = f.copterDistance >= 3000;
  // A row's place is its achievement number less one, so rows must keep their order. A first game
  // of 1200 m without coins, with 1200 as the copter's distance, holds rows 0, 1, 2 and 9 and
  // returns 1, 2, 3 and 10.
  const bool rows[22] = {
      f.gamesPlayed == 1,
      f.runDistance >= 500,
      f.runDistance >= 1000,
      f.runDistance >= 2000,
      f.runDistance >= 3000,
      f.gamesPlayed >= 25 && f.totalScore >= 15000,
      f.gamesPlayed >= 50 && f.totalScore >= 40000,
      f.gamesPlayed >= 100 && f.totalScore >= 100000,
      f.gamesPlayed >= 125 && f.totalScore >= 150000,
      f.runDistance >= 1000 && noCoins,
      f.runDistance >= 2000 && noCoins,
      f.runsOver2000 >= 10,
      f.runsOver3000 >= 5,
      f.runCoins >= 100,
      f.runCoins >= 200,
      f.copterIndex == 0 && ownDistance,
      f.copterIndex == 1 && ownDistance,
      f.copterIndex == 2 && ownDistance,
      f.copterIndex == 3 && ownDistance,
      f.copterIndex == 4 && ownDistance,
      f.gravityContacts >= 50,
      f.coinBalance >= 4000,
  };
  std::vector<int> out;
  for (int i = 0; i < 22; ++i)
    if (rows[i]) out.push_back(i + 1);
  return out;
}

void GameOverLayer::checkAch() {
  // Signed out, nothing is tested and nothing is kept for later.
  if (!GameServices::getInstance()->isSignedIn()) return;
  const RunRecords& r = records;
  RunFigures f;
  f.gamesPlayed = r.gamesPlayed;
  f.runDistance = r.runDistance;
  f.totalScore = r.totalScore;
  f.runCoins = r.runCoins;
  f.runsOver2000 = r.runsOver2000;
  f.runsOver3000 = r.runsOver3000;
  f.copterIndex = r.copterIndex;
  // The index is checked before it is used as a subscript; a rejected one gives 0, which fails all
  // five copter rows.
  f.copterDistance = keys::isCopterIndex(r.copterIndex) ? r.copterDistances[r.copterIndex] : 0;
  f.gravityContacts = r.gravityContacts;
  f.coinBalance = r.coinBalance;
  for (int number : runEndAchievements(f)) sendAchievementUnlock(number);
}
