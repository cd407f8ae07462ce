// What the desktop achievements list says about each achievement besides
// its row of the table: for the ones that count something, the player's
// figure against the target, read from the profile.
#pragma once

#include <string>

struct AchievementProgress {
  bool counts = false;  // false: a single-run feat, nothing to count
  std::string text;     // "12 / 25 runs", "9800 / 15000 m", ...
};
AchievementProgress achievementProgress(int number);

// A calendar day kept as yyyymmdd ("20250614") shown as "14 Jun 2025";
// "" for anything that is not a real date.
std::string formatDay(int yyyymmdd);
