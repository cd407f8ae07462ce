/*
 * Turns the records of a finished run into achievement unlocks. checkAch copies them into a
 * RunFigures, runEndAchievements tests every table row against it, and each number that holds is
 * sent. The records must already include the run, so GameOverLayer calls checkAch after endRun or
 * creditCompletedRun.
 */
#include "overlays/Achievements.h"

#include "app/AchievementTable.h"
#include "app/AchievementUnlock.h"
#include "app/GameServices.h"
#include "app/ProfileKeys.h"

namespace {
// Whether a row holds on the figures of a run end.
bool holdsAtRunEnd(const achievement::Row& r, const RunFigures& f) {
  using achievement::Counts;
  switch (r.counts) {
    case Counts::FirstRun:
      return holds(r, f.gamesPlayed);
    case Counts::RunDistance:
      return holds(r, f.runDistance);
    case Counts::GamesAndDistance:
      return holds(r, f.gamesPlayed, f.totalScore);
    case Counts::CoinlessRun:
      // The distance counts only if no coin was picked up: a single coin fails the row however far
      // the run went.
      return f.runCoins == 0 && holds(r, f.runDistance);
    case Counts::RunsOver2000:
      return holds(r, f.runsOver2000);
    case Counts::RunsOver3000:
      return holds(r, f.runsOver3000);
    case Counts::RunCoins:
      return holds(r, f.runCoins);
    case Counts::CopterDistance:
      // The row names one copter, so only a run flown with that copter can meet it.
      return f.copterIndex == r.copter && holds(r, f.copterDistance);
    case Counts::GravitySteps:
      return holds(r, f.gravityContacts);
    case Counts::CoinBalance:
      return holds(r, f.coinBalance);
    case Counts::CoptersOwned:
    case Counts::StoryFinished:
      return false;  // the store and the credits check these
  }
  return false;
}
}  // namespace

std::vector<int> runEndAchievements(const RunFigures& f) {
  std::vector<int> out;
  for (int number = 1; number <= achievement::kCount; ++number)
    if (holdsAtRunEnd(*achievement::row(number), f)) out.push_back(number);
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
  // The index is checked before it reaches into copterDistances; an invalid one counts as distance
  // 0.
  f.copterDistance = keys::isCopterIndex(r.copterIndex) ? r.copterDistances[r.copterIndex] : 0;
  f.gravityContacts = r.gravityContacts;
  f.coinBalance = r.coinBalance;
  for (int number : runEndAchievements(f)) sendAchievementUnlock(number);
}
