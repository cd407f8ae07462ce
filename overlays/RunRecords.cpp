#include "overlays/RunRecords.h"

#include <algorithm>

#include "app/ProfileKeys.h"

// Multiples of 8 are multiples of 4 too, so 8 is tested first: game 4 gives FULLSCREEN, game 8
// VIDEO, game 12 FULLSCREEN.
RunRecords::Ad RunRecords::adForGame(int gamesPlayed) {
  if (gamesPlayed % 8 == 0) return Ad::VIDEO;
  if (gamesPlayed % 4 == 0) return Ad::FULLSCREEN;
  return Ad::NONE;
}

// Halves round up: 12.4 gives 12, 12.5 gives 13.
int RunRecords::roundFlightTime(float seconds) {
  const int whole = static_cast<int>(seconds);
  return seconds - static_cast<float>(whole) >= 0.5f ? whole + 1 : whole;
}

RunRecords::RunRecords() : bestDistance(profile::get(profile::BESTSCORE)) {}

RunRecords::Ad RunRecords::endRun(const RunResult& run) {
  if (ended_) return Ad::NONE;
  ended_ = true;
  gamesPlayed = profile::add(profile::NOGAMES, 1);
  runDistance = run.distance;
  runCoins = run.coins;
  flightTime = run.seconds;
  writeRecords();
  return adForGame(gamesPlayed);
}

void RunRecords::creditCompletedRun(const RunResult& run) {
  if (ended_) return;
  ended_ = true;
  gamesPlayed = profile::add(profile::NOGAMES, 1);
  runDistance = run.distance;
  runCoins = run.coins;
  flightTime = run.seconds;
  writeRecords();
}

void RunRecords::writeRecords() {
  // The copter that flew: "COPNUM" may name one not owned (or none at all).
  copterIndex = profile::flownCopter();
  gravityContacts = profile::get(profile::GRCOLL);
  const int seconds = roundFlightTime(flightTime);
  flightTime = static_cast<float>(seconds);

  // Only what this run added since its last end goes into the lifetime sums.
  const int newDistance = std::max(0, runDistance - creditedDistance_);
  const int newSeconds = std::max(0, seconds - creditedSeconds_);
  const int newCoins = std::max(0, runCoins - creditedCoins_);

  if (keys::isCopterIndex(copterIndex)) {
    copterDistances[copterIndex] = profile::add(profile::copDistance(copterIndex), newDistance);
  }
  totalTime = static_cast<float>(profile::add(profile::TOTALTIME, newSeconds));
  totalScore = profile::add(profile::TOTALSCORE, newDistance);
  coinBalance = profile::add(profile::TOTALCOINS, newCoins);

  // A continued run is one run: it counts once, when it first passes the mark.
  runsOver2000 = profile::add(profile::TEN2000, runDistance >= 2000 && creditedDistance_ < 2000 ? 1 : 0);
  runsOver3000 = profile::add(profile::FIVE3000, runDistance >= 3000 && creditedDistance_ < 3000 ? 1 : 0);

  creditedDistance_ = std::max(creditedDistance_, runDistance);
  creditedSeconds_ = std::max(creditedSeconds_, seconds);
  creditedCoins_ = std::max(creditedCoins_, runCoins);

  bestDistance = profile::get(profile::BESTSCORE);
  newBest = runDistance > 0 && runDistance >= bestDistance;
  if (runDistance > bestDistance) {
    bestDistance = runDistance;
    profile::set(profile::BESTSCORE, bestDistance);
  }
  newCopterBest = false;
  if (keys::isCopterIndex(copterIndex)) {
    copterBest = profile::get(profile::copBest(copterIndex));
    newCopterBest = runDistance > 0 && runDistance >= copterBest;
    if (runDistance > copterBest) {
      copterBest = runDistance;
      profile::set(profile::copBest(copterIndex), copterBest);
    }
  }
}

void RunRecords::payForContinue() {
  continuesUsed += 1;
  // The run's coins stay in the balance: the next run end adds only the
  // coins gathered after this point.
  coinBalance -= continuePrice;
  profile::set(profile::TOTALCOINS, coinBalance);
  // The continued run's next endRun adds one game again, so this one is taken back.
  profile::set(profile::NOGAMES, std::max(0, profile::get(profile::NOGAMES) - 1));
  ended_ = false;
}

void RunRecords::startNewRun() {
  creditedDistance_ = creditedSeconds_ = creditedCoins_ = 0;
  continuesUsed = 0;
  ended_ = false;
}
