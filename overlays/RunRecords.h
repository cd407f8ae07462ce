// The bookkeeping of run ends: the records a run writes into the profile,
// the games-played count that picks the ad, and the continue with its price.
// A continued run ends twice but is one run: each end adds only what is new
// since the last one. No scene, no widgets: the results panel asks this and
// shows the answers.
#pragma once

#include <array>

// What the HUD hands over when a run ends.
struct RunResult {
  int distance = 0;  // metres
  int coins = 0;     // gathered in the whole run, across a continue
  float seconds = 0;
};

class RunRecords {
 public:
  enum class Ad { NONE, FULLSCREEN, VIDEO };
  // Which ad the n-th game earns: every 8th a video, else every 4th a fullscreen one.
  static Ad adForGame(int gamesPlayed);
  // Whole seconds, a fraction of one half or more going up.
  static int roundFlightTime(float seconds);

  // Reads the best distance the profile holds.
  RunRecords();

  // The one run end: counts the game, then writes every record of the run.
  // Every profile write of a run end happens in here, in this order. Returns
  // the ad the game earned, or nothing (Ad::NONE, nothing written) when this
  // run end was already counted.
  Ad endRun(const RunResult& run);
  // The end of a run that reached the goal: counts the game and writes the
  // same records as any run end, once, and picks no ad.
  void creditCompletedRun(const RunResult& run);
  bool runEnded() const { return ended_; }

  // The one continue of a run, offered while none is used; it takes a press
  // only when the balance, the run's coins included, holds the price.
  bool continueOffered() const { return continuesUsed == 0; }
  bool canPayForContinue() const { return coinBalance >= continuePrice; }
  // Pays for the continue: the price comes off the balance and the game is
  // taken back off the games played, as the run goes on.
  void payForContinue();
  // A new run (retry): nothing of it is in the records yet.
  void startNewRun();

  int continuePrice = 150;
  int continuesUsed = 0;
  int gamesPlayed = 0;
  // The run as it last ended, and what the profile held after it.
  int runDistance = 0;
  int runCoins = 0;
  float flightTime = 0;  // whole seconds once the run has ended
  int bestDistance = 0;
  int coinBalance = 0;
  int totalScore = 0;
  float totalTime = 0;
  int runsOver2000 = 0;
  int runsOver3000 = 0;
  int gravityContacts = 0;
  int copterIndex = 0;
  std::array<int, 5> copterDistances{};
  // Whether the run as it last ended reached the best distance, or the
  // flown copter's own best (reaching a best counts: an equal run too; a run
  // of 0 m never does), and that copter's best after it.
  bool newBest = false;
  bool newCopterBest = false;
  int copterBest = 0;

 private:
  void writeRecords();

  // How much of the current run the records already hold.
  int creditedDistance_ = 0;
  int creditedCoins_ = 0;
  int creditedSeconds_ = 0;
  // Set by a run end until the run goes on (continue) or starts again
  // (retry), so a second crash report in the same moment cannot count the
  // game twice.
  bool ended_ = false;
};
