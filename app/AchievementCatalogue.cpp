/*
 * Turns an achievement number into words for the list: a fixed condition sentence and, where
 * progress builds up over time, the player's figures against their targets, read from the profile
 * at each call. The targets in the progress branches are written apart from those in the
 * sentences, so a changed goal has to be edited in both places. Nothing is cached between calls.
 */
#include "app/AchievementCatalogue.h"

#include "app/ProfileKeys.h"
#include "engine/Format.h"

namespace {
// Entry 0 belongs to achievement 1, so the order must match achievementIds() and
// achievementTitles().
constexpr const char* kConditions[25] = {
    "Finish your first run",
    "Fly 500 m in one run",
    "Fly 1000 m in one run",
    "Fly 2000 m in one run",
    "Fly 3000 m in one run",
    "Play 25 runs and fly 15000 m in all",
    "Play 50 runs and fly 40000 m in all",
    "Play 100 runs and fly 100000 m in all",
    "Play 125 runs and fly 150000 m in all",
    "Fly 1000 m in one run without picking up a coin",
    "Fly 2000 m in one run without picking up a coin",
    "Fly 2000 m or more in 10 runs",
    "Fly 3000 m or more in 5 runs",
    "Pick up 100 coins in one run",
    "Pick up 200 coins in one run",
    "Fly 3000 m in all with the Zephyrix",
    "Fly 3000 m in all with the Classic",
    "Fly 3000 m in all with The Bird",
    "Fly 3000 m in all with the Metal Hawk",
    "Fly 3000 m in all with the Rotor Car",
    "Stay in gravity fields for 50 physics steps",
    "Hold 4000 coins at the end of a run",
    "Own all five copters",
    "Finish the story",
    "Finish the story three times",
};

// The value is not capped at the target: 60 runs against 25 reads "60 / 25 runs".
std::string of(int value, int target, const char* unit) {
  return zx::formatString("%i / %i %s", value, target, unit);
}

// Pairs of games played and total distance for rows 6-9.
constexpr int kVeteran[4][2] = {{25, 15000}, {50, 40000}, {100, 100000}, {125, 150000}};
}  // namespace

const char* achievementCondition(int number) {
  return number >= 1 && number <= 25 ? kConditions[number - 1] : "";
}

AchievementProgress achievementProgress(int number) {
  AchievementProgress p;
  p.counts = true;
  if (number >= 6 && number <= 9) {
    // Achievement 6 uses row 0 and achievement 9 row 3; both halves of the condition are shown
    // side by side.
    const int* goal = kVeteran[number - 6];
    p.text = of(profile::get(profile::NOGAMES), goal[0], "runs") + ",  " +
             of(profile::get(profile::TOTALSCORE), goal[1], "m");
  } else if (number == 12) {
    p.text = of(profile::get(profile::TEN2000), 10, "runs");
  } else if (number == 13) {
    p.text = of(profile::get(profile::FIVE3000), 5, "runs");
  } else if (number >= 16 && number <= 20) {
    // Achievements 16 to 20 map to copter indices 0 to 4.
    p.text = of(profile::get(profile::copDistance(number - 16)), 3000, "m");
  } else if (number == 21) {
    p.text = of(profile::get(profile::GRCOLL), 50, "steps");
  } else if (number == 22) {
    p.text = of(profile::get(profile::TOTALCOINS), 4000, "coins");
  } else if (number == 23) {
    int owned = 0;
    for (int i = 0; i < keys::kCopterCount; ++i) owned += profile::get(profile::copOwned(i)) ? 1 : 0;
    p.text = of(owned, keys::kCopterCount, "copters");
  } else if (number == 24 || number == 25) {
    p.text = of(profile::get(profile::GAMECOMP), number == 24 ? 1 : 3, "times");
  } else {
    // For example, 14 or a number out of range ends here with an empty text.
    p.counts = false;
  }
  return p;
}

std::string formatDay(int yyyymmdd) {
  static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // 20250614 / 10000 gives 2025, 202506 % 100 gives 6, and 20250614 % 100 gives 14.
  const int year = yyyymmdd / 10000, month = yyyymmdd / 100 % 100, day = yyyymmdd % 100;
  // The month test also guards the table index below; 0 fails at the year.
  if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31) return "";
  return zx::formatString("%i %s %i", day, kMonths[month - 1], year);
}
