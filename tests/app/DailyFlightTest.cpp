// The day's flight: the seed of a date is part of the game's contract (the
// same on the desktop and in the browser, today and in every later version),
// the UTC date of a moment, and the streak and best the profile keeps.
#include <gtest/gtest.h>

#include "app/DailyFlight.h"

namespace {

TEST(DailyFlight, EachDateHasItsFixedSeed) {
  // Worked out apart from the game's code; never to change.
  const struct {
    int date;
    uint32_t seed;
  } contract[] = {
      {19700101, 3397369376u}, {20000229, 2750582297u}, {20241231, 1307356653u}, {20270103, 437509321u},
      {20270104, 1493488929u}, {20270105, 1447989372u}, {20280229, 1581900633u}, {20991231, 822383710u},
  };
  for (const auto& c : contract) EXPECT_EQ(daily::seedOf(c.date), c.seed) << c.date;
}

TEST(DailyFlight, DatesAndDaysConvertBothWays) {
  const struct {
    int date;
    int64_t days;
  } cases[] = {{19700101, 0},     {19700102, 1},     {20000229, 11016},
               {20000301, 11017}, {21000301, 47541}, {20270104, 20822}};
  for (const auto& c : cases) {
    EXPECT_EQ(daily::dayNumber(c.date), c.days) << c.date;
    EXPECT_EQ(daily::dateOfDay(c.days), c.date) << c.days;
  }
  for (int bad : {20270230, 20271301, 20270100, 21000229, 0, 123}) EXPECT_FALSE(daily::isDate(bad)) << bad;
  EXPECT_TRUE(daily::isDate(20240229));
  // The UTC date: a second before and at midnight.
  EXPECT_EQ(daily::utcDate(1798761599), 20261231);
  EXPECT_EQ(daily::utcDate(1798761600), 20270101);
}

TEST(DailyFlight, StreakCountsDaysFlownOneAfterTheOther) {
  using daily::Record;
  const struct {
    const char* what;
    Record before;
    int day, distance;
    Record after;
  } cases[] = {
      {"the first day", {0, 0, 0}, 20270104, 120, {20270104, 120, 1}},
      {"a better run the same day", {20270104, 120, 1}, 20270104, 300, {20270104, 300, 1}},
      {"a worse run the same day", {20270104, 300, 2}, 20270104, 50, {20270104, 300, 2}},
      {"the next day", {20270104, 300, 2}, 20270105, 40, {20270105, 40, 3}},
      {"across a month's end", {20270131, 10, 5}, 20270201, 20, {20270201, 20, 6}},
      {"across a leap day", {20280228, 10, 1}, 20280229, 20, {20280229, 20, 2}},
      {"a day missed", {20270104, 300, 9}, 20270106, 70, {20270106, 70, 1}},
  };
  for (const auto& c : cases) {
    const Record r = daily::afterRun(c.before, c.day, c.distance);
    EXPECT_EQ(r.day, c.after.day) << c.what;
    EXPECT_EQ(r.best, c.after.best) << c.what;
    EXPECT_EQ(r.streak, c.after.streak) << c.what;
  }
  // Shown today: still standing the day after, gone once a day is missed.
  const Record r{20270104, 300, 4};
  EXPECT_EQ(daily::streakToday(r, 20270104), 4);
  EXPECT_EQ(daily::streakToday(r, 20270105), 4);
  EXPECT_EQ(daily::streakToday(r, 20270106), 0);
}

}  // namespace
