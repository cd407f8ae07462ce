/*
 * Turns an achievement's table row into display text, and a packed day number into a readable
 * date. The row's kind of figure picks which profile counters are read, and each is set against
 * the row's own target. Both functions report having nothing to show through their result: counts
 * false, or an empty string.
 */
#include "app/AchievementCatalogue.h"

#include "app/AchievementTable.h"
#include "app/ProfileKeys.h"
#include "engine/Format.h"

namespace {
std::string of(int value, int target, const char* unit) {
  return zx::formatString("%i / %i %s", value, target, unit);
}
}  // namespace

AchievementProgress achievementProgress(int number) {
  using achievement::Counts;
  AchievementProgress p;
  const achievement::Row* r = achievement::row(number);
  if (!r) return p;
  // Set for every known row and taken back by the default branch, so a new kind that counts
  // something needs its own case to show a figure.
  p.counts = true;
  switch (r->counts) {
    case Counts::GamesAndDistance:
      p.text = of(profile::get(profile::NOGAMES), r->target, "runs") + ",  " +
               of(profile::get(profile::TOTALSCORE), r->total, "m");
      break;
    case Counts::RunsOver2000:
      p.text = of(profile::get(profile::TEN2000), r->target, "runs");
      break;
    case Counts::RunsOver3000:
      p.text = of(profile::get(profile::FIVE3000), r->target, "runs");
      break;
    case Counts::CopterDistance:
      p.text = of(profile::get(profile::copDistance(r->copter)), r->target, "m");
      break;
    case Counts::GravitySteps:
      p.text = of(profile::get(profile::GRCOLL), r->target, "steps");
      break;
    case Counts::CoinBalance:
      p.text = of(profile::get(profile::TOTALCOINS), r->target, "coins");
      break;
    case Counts::CoptersOwned: {
      int owned = 0;
      for (int i = 0; i < keys::kCopterCount; ++i) owned += profile::get(profile::copOwned(i)) ? 1 : 0;
      p.text = of(owned, r->target, "copters");
      break;
    }
    case Counts::StoryFinished:
      p.text = of(profile::get(profile::GAMECOMP), r->target, "times");
      break;
    default:
      p.counts = false;  // a single-run feat
  }
  return p;
}

std::string formatDay(int yyyymmdd) {
  static constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // 20250614 / 10000 is 2025, 202506 % 100 is 6 and 20250614 % 100 is 14. A day of 0 gives year 0
  // and so the empty string.
  const int year = yyyymmdd / 10000, month = yyyymmdd / 100 % 100, day = yyyymmdd % 100;
  if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31) return "";
  return zx::formatString("%i %s %i", day, kMonths[month - 1], year);
}
