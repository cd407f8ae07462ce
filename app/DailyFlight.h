// The day's flight: one seed a day, the same for every player on that date,
// on the desktop and in the browser alike. The date is the UTC date, so
// everyone flies the same course at the same moment wherever they are; the
// seed is a pure integer function of it (no floating point, no clock, no
// library). The profile keeps the day last flown, its best distance and the
// streak of days flown one after the other.
#pragma once

#include <cstdint>
#include <ctime>

namespace daily {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t daysFromCivil(int year, int month, int day);
// yyyymmdd -> days since 1970-01-01; and back.
int64_t dayNumber(int yyyymmdd);
int dateOfDay(int64_t days);
// Whether yyyymmdd names a real date (1970..9999).
bool isDate(int yyyymmdd);

// The seed of the day's flight of yyyymmdd. Part of the game's contract: a
// day's seed never changes.
uint32_t seedOf(int yyyymmdd);

// The UTC date of a moment, yyyymmdd.
int utcDate(std::time_t t);
// Today's UTC date; a test may fix it (0: the clock again).
int today();
void setToday(int yyyymmdd);

// What the profile keeps of the day's flight.
struct Record {
  int day = 0;     // yyyymmdd last flown, 0 = never
  int best = 0;    // metres on that day
  int streak = 0;  // days flown one after the other, ending on `day`
};
// The record after a run of `distance` metres on `day`: a later day starts a
// new best and carries the streak on only from the day before.
Record afterRun(const Record& before, int day, int distance);
// As the profile holds it (keys DAILYDAY, DAILYBEST, DAILYSTREAK), and the
// streak as it stands today (0 once a day was missed).
Record stored();
int streakToday(const Record& r, int todayDate);
// A run end of the day's flight: the record written (inside the run end's
// transaction).
void recordRunEnd(int day, int distance);

}  // namespace daily
