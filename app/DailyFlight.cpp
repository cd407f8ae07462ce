/*
 * Converts between yyyymmdd dates and day numbers, derives a day's seed, and keeps the record of
 * daily runs. Streaks are judged on day numbers, so month and year ends need no special case. At a
 * run end the stored record is read, advanced by afterRun and written back.
 */
#include "app/DailyFlight.h"

#include <algorithm>

#include "app/ProfileKeys.h"

namespace daily {

namespace {
int overrideDate = 0;
}

int64_t daysFromCivil(int year, int month, int day) {
  // Years counted from March, so the leap day ends a year.
  const int64_t y = int64_t(year) - (month <= 2 ? 1 : 0);
  // Rounds down for negative years too, which keeps `yoe` within 0..399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t mp = (month + 9) % 12;
  // Days before the month, counting from March as 0: April gives (153 + 2) / 5 = 31.
  const int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

int64_t dayNumber(int yyyymmdd) {
  return daysFromCivil(yyyymmdd / 10000, (yyyymmdd / 100) % 100, yyyymmdd % 100);
}

int dateOfDay(int64_t days) {
  const int64_t z = days + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes the leap days out before dividing; the last term keeps day 146096, the era's final one,
  // in year 399.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  return int(y * 10000 + m * 100 + d);
}

bool isDate(int yyyymmdd) {
  if (yyyymmdd < 19700101 || yyyymmdd > 99991231) return false;
  // An impossible date comes back changed: 20230229 returns as 20230301.
  return dateOfDay(dayNumber(yyyymmdd)) == yyyymmdd;
}

uint32_t seedOf(int yyyymmdd) {
  // The day number through a 64-bit mix: neighbouring days get unrelated
  // seeds.
  uint64_t z = uint64_t(dayNumber(yyyymmdd)) + 0x5a6570687972ULL;  // "Zephyr"
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  return uint32_t(z ^ (z >> 32));
}

int utcDate(std::time_t t) {
  // Whole days since the epoch, rounding towards the past.
  const int64_t s = int64_t(t);
  // Plain division would put one second before the epoch on day 0; this gives -1, 19691231.
  const int64_t days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
  return dateOfDay(days);
}

int today() {
  return overrideDate != 0 ? overrideDate : utcDate(std::time(nullptr));
}

void setToday(int yyyymmdd) {
  overrideDate = yyyymmdd;
}

Record afterRun(const Record& before, int day, int distance) {
  Record r = before;
  if (before.day == day) {
    r.best = std::max(before.best, distance);
    return r;
  }
  // An earlier `day` also fails this test and restarts the streak at 1.
  const bool nextDay = before.day != 0 && dayNumber(day) - dayNumber(before.day) == 1;
  r.day = day;
  r.best = std::max(0, distance);
  // A stored streak below 1 counts as 1, so the next day makes it 2.
  r.streak = nextDay ? std::max(1, before.streak) + 1 : 1;
  return r;
}

Record stored() {
  Record r;
  r.day = profile::get(profile::DAILYDAY);
  r.best = profile::get(profile::DAILYBEST);
  r.streak = profile::get(profile::DAILYSTREAK);
  if (r.day != 0 && !isDate(r.day)) r = Record{};  // a damaged profile
  return r;
}

int streakToday(const Record& r, int todayDate) {
  if (r.day == 0) return 0;
  const int64_t gap = dayNumber(todayDate) - dayNumber(r.day);
  // A gap of 1 keeps the streak alive, as today's flight can still extend it.
  return gap == 0 || gap == 1 ? r.streak : 0;
}

// Opens no transaction itself; the three writes belong together and rely on the caller's.
void recordRunEnd(int day, int distance) {
  const Record r = afterRun(stored(), day, distance);
  profile::set(profile::DAILYDAY, r.day);
  profile::set(profile::DAILYBEST, r.best);
  profile::set(profile::DAILYSTREAK, r.streak);
}

}  // namespace daily
