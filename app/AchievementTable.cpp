/*
 * Holds the achievements as one fixed table and answers questions about it by number, by figure
 * and by column. A row's position is the achievement's number less one, so row() and the id and
 * title lists agree without the number being stored. The table and both lists are built on first
 * use and not changed afterwards.
 */
#include "app/AchievementTable.h"

namespace achievement {

const std::array<Row, kCount>& table() {
  using C = Counts;
  // Condition texts repeat the targets in words, so the two must be changed together. A copter row
  // has to spell out total as 0 to reach the copter field after it. Fewer entries than kCount
  // would leave null strings at the end, from which column() cannot build a std::string.
  static const std::array<Row, kCount> rows = {{
      {"zx.achievement.001", "First Flight", "Finish your first run", C::FirstRun, 1},
      {"zx.achievement.002", "500 Metres", "Fly 500 m in one run", C::RunDistance, 500},
      {"zx.achievement.003", "One Kilometre", "Fly 1000 m in one run", C::RunDistance, 1000},
      {"zx.achievement.004", "Two Kilometres", "Fly 2000 m in one run", C::RunDistance, 2000},
      {"zx.achievement.005", "Three Kilometres", "Fly 3000 m in one run", C::RunDistance, 3000},
      {"zx.achievement.006", "Regular Pilot", "Play 25 runs and fly 15000 m in all", C::GamesAndDistance, 25,
       15000},
      {"zx.achievement.007", "Seasoned Pilot", "Play 50 runs and fly 40000 m in all", C::GamesAndDistance, 50,
       40000},
      {"zx.achievement.008", "Veteran Pilot", "Play 100 runs and fly 100000 m in all", C::GamesAndDistance,
       100, 100000},
      {"zx.achievement.009", "Sky Legend", "Play 125 runs and fly 150000 m in all", C::GamesAndDistance, 125,
       150000},
      {"zx.achievement.010", "Light Traveller", "Fly 1000 m in one run without picking up a coin",
       C::CoinlessRun, 1000},
      {"zx.achievement.011", "Empty Pockets", "Fly 2000 m in one run without picking up a coin",
       C::CoinlessRun, 2000},
      {"zx.achievement.012", "Long Haul", "Fly 2000 m or more in 10 runs", C::RunsOver2000, 10},
      {"zx.achievement.013", "Far Horizon", "Fly 3000 m or more in 5 runs", C::RunsOver3000, 5},
      {"zx.achievement.014", "Coin Collector", "Pick up 100 coins in one run", C::RunCoins, 100},
      {"zx.achievement.015", "Coin Hoarder", "Pick up 200 coins in one run", C::RunCoins, 200},
      {"zx.achievement.016", "Zephyrix Ace", "Fly 3000 m in all with the Zephyrix", C::CopterDistance, 3000,
       0, 0},
      {"zx.achievement.017", "Classic Ace", "Fly 3000 m in all with the Classic", C::CopterDistance, 3000, 0,
       1},
      {"zx.achievement.018", "Bird Ace", "Fly 3000 m in all with The Bird", C::CopterDistance, 3000, 0, 2},
      {"zx.achievement.019", "Metal Hawk Ace", "Fly 3000 m in all with the Metal Hawk", C::CopterDistance,
       3000, 0, 3},
      {"zx.achievement.020", "Rotor Car Ace", "Fly 3000 m in all with the Rotor Car", C::CopterDistance, 3000,
       0, 4},
      {"zx.achievement.021", "Pulled In", "Stay in gravity fields for 50 physics steps", C::GravitySteps, 50},
      {"zx.achievement.022", "Deep Pockets", "Hold 4000 coins at the end of a run", C::CoinBalance, 4000},
      {"zx.achievement.023", "Full Hangar", "Own all five copters", C::CoptersOwned, 5},
      {"zx.achievement.024", "Survivor", "Finish the story", C::StoryFinished, 1},
      {"zx.achievement.025", "Triple Survivor", "Finish the story three times", C::StoryFinished, 3},
  }};
  return rows;
}

// Numbers start at 1: 1 gives index 0, 25 gives index 24, and 0 or 26 gives null.
const Row* row(int number) {
  return number >= 1 && number <= kCount ? &table()[number - 1] : nullptr;
}

bool holds(const Row& r, int figure, int second) {
  switch (r.counts) {
    case Counts::FirstRun:
    case Counts::StoryFinished:
      // Equality holds at one count and not after it: at three finished stories achievement 25
      // holds and 24 does not. The result cannot tell whether an achievement was earned earlier.
      return figure == r.target;
    case Counts::GamesAndDistance:
      // Both figures must be reached: 30 runs with 12000 m fail achievement 6, which wants 15000
      // m.
      return figure >= r.target && second >= r.total;
    default:
      return figure >= r.target;
  }
}

}  // namespace achievement

namespace {
// The member pointer picks which text of each row is copied, in table order, so index i belongs to
// achievement i + 1.
std::vector<std::string> column(const char* achievement::Row::*field) {
  std::vector<std::string> out;
  for (const auto& r : achievement::table()) out.emplace_back(r.*field);
  return out;
}
}  // namespace

const std::vector<std::string>& achievementIds() {
  static const std::vector<std::string> ids = column(&achievement::Row::id);
  return ids;
}

const std::vector<std::string>& achievementTitles() {
  static const std::vector<std::string> titles = column(&achievement::Row::title);
  return titles;
}
