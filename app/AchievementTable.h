// Every achievement of the game in one table, row i being achievement i + 1:
// its identifier for the platform, its title, its condition in plain words
// and the figure it counts with its target. The game-services bridge, the
// achievements list and the checks that unlock them all read it.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace achievement {

// The figure an achievement counts, and when it holds.
enum class Counts {
  FirstRun,          // games played: exactly `target` (the first run end)
  RunDistance,       // metres of one run: at least `target`
  GamesAndDistance,  // games played at least `target`, metres in all at least `total`
  CoinlessRun,       // metres of one run without a coin: at least `target`
  RunsOver2000,      // runs of 2000 m or more ("TEN2000"): at least `target`
  RunsOver3000,      // runs of 3000 m or more ("FIVE3000"): at least `target`
  RunCoins,          // coins picked up in one run: at least `target`
  CopterDistance,    // metres in all with copter `copter`, as it flies: at least `target`
  GravitySteps,      // physics steps in gravity fields ("GRCOLL"): at least `target`
  CoinBalance,       // coins held at a run end: at least `target`
  CoptersOwned,      // copters owned: at least `target` (the store checks it)
  StoryFinished,     // times the story was finished: exactly `target` (the credits check it)
};

struct Row {
  const char* id;  // our own, 18 characters
  const char* title;
  const char* condition;
  Counts counts;
  int target;
  int total = 0;   // GamesAndDistance: metres in all
  int copter = 0;  // CopterDistance: catalogue index 0..4
};

inline constexpr int kCount = 25;
const std::array<Row, kCount>& table();

// The row of achievement 1..kCount; null outside.
const Row* row(int number);
// Whether `figure` meets a row's target as its Counts says (the second
// figure for GamesAndDistance: metres in all).
bool holds(const Row& r, int figure, int second = 0);

}  // namespace achievement

// The identifiers and titles, index 0 = achievement 1.
const std::vector<std::string>& achievementIds();
const std::vector<std::string>& achievementTitles();
