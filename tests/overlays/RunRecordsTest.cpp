// The bookkeeping of run ends on its own: the records one run end writes,
// how a continue and a retry change what the next end adds, the continue's
// price and which games earn an ad. Only a throw-away profile, no scene.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "app/ProfileKeys.h"
#include "engine/SettingsStore.h"
#include "overlays/RunRecords.h"
#include "tests/support/TempDir.h"

namespace {

using Ad = RunRecords::Ad;

class RunRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override { openProfile(); }
  void TearDown() override { zx::SettingsStore::getInstance().close(); }
  // A fresh empty profile, for each row of a table.
  void openProfile() {
    zx::SettingsStore::getInstance().close();
    profileFile = std::make_unique<zxtest::TempProfile>();
    profileFile->open();
  }
  static int get(const char* key) { return zx::SettingsStore::getInstance().getIntegerForKey(key, 0); }

  std::unique_ptr<zxtest::TempProfile> profileFile;
};

TEST_F(RunRecordsTest, OneRunEndWritesEveryRecord) {
  struct RunCase {
    const char* what;
    int copnum;
    bool owned;  // the copter COPNUM names was bought
    int distance;
    int coins;
    float seconds;
    // Expected after the run end, starting from an empty profile.
    int ten2000, five3000, totalTime;
    int copterKey;  // index of the COPnDIS key that gets the distance: the copter that flew
  } runs[] = {
      {"1999 m is no long run", 0, true, 1999, 3, 10.0f, 0, 0, 10, 0},
      {"2000 m counts as a long run", 1, true, 2000, 0, 61.2f, 1, 0, 61, 1},
      {"3000 m counts for both", 4, true, 3000, 9, 99.0f, 1, 1, 99, 4},
      {"half a second rounds up", 0, true, 10, 0, 12.5f, 0, 0, 13, 0},
      {"just under half rounds down", 0, true, 10, 0, 12.49f, 0, 0, 12, 0},
      // A number that names no owned copter flies the first owned one.
      {"copter not bought", 2, false, 800, 1, 1.0f, 0, 0, 1, 0},
      {"copter number above the catalogue", 5, false, 800, 1, 1.0f, 0, 0, 1, 0},
      {"negative copter number", -1, false, 800, 1, 1.0f, 0, 0, 1, 0},
  };
  for (const RunCase& r : runs) {
    SCOPED_TRACE(r.what);
    openProfile();
    profile::set(profile::COPNUM, r.copnum);
    if (r.owned) profile::set(profile::copOwned(r.copnum), true);
    profile::set(profile::GRCOLL, 17);
    RunRecords records;
    records.endRun({r.distance, r.coins, r.seconds});
    EXPECT_EQ(get("NOGAMES"), 1);
    EXPECT_EQ(get("TEN2000"), r.ten2000);
    EXPECT_EQ(get("FIVE3000"), r.five3000);
    EXPECT_EQ(get("TOTALTIME"), r.totalTime);
    EXPECT_EQ(get("TOTALSCORE"), r.distance);
    EXPECT_EQ(get("TOTALCOINS"), r.coins);
    EXPECT_EQ(get("BESTSCORE"), r.distance);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(get(keys::copDistance(i)), i == r.copterKey ? r.distance : 0) << i;
    EXPECT_EQ(records.copterIndex, r.copterKey);
    EXPECT_EQ(records.gravityContacts, 17);
    EXPECT_EQ(records.coinBalance, r.coins);
    EXPECT_EQ(records.bestDistance, r.distance);
    EXPECT_FLOAT_EQ(records.flightTime, float(r.totalTime)) << "the panel shows whole seconds";
  }
}

TEST_F(RunRecordsTest, RecordsAddToWhatTheProfileHolds) {
  profile::set(profile::TOTALCOINS, 500);
  profile::set(profile::BESTSCORE, 900);
  profile::set(profile::TOTALSCORE, 10000);
  profile::set(profile::TEN2000, 4);
  profile::set(profile::COP1DIS, 3000);
  profile::set(profile::NOGAMES, 11);
  RunRecords records;
  EXPECT_EQ(records.bestDistance, 900) << "the best is known before the first run ends";
  records.endRun({700, 20, 30.0f});
  EXPECT_EQ(get("TOTALCOINS"), 520);
  EXPECT_EQ(get("TOTALSCORE"), 10700);
  EXPECT_EQ(get("COP1DIS"), 3700);
  EXPECT_EQ(get("TEN2000"), 4);
  EXPECT_EQ(get("NOGAMES"), 12);
  EXPECT_EQ(get("BESTSCORE"), 900) << "a shorter run leaves the best alone";
  EXPECT_EQ(records.bestDistance, 900);
  EXPECT_EQ(records.coinBalance, 520);
  EXPECT_EQ(records.gamesPlayed, 12);
}

// A run that ended at 2500 m, was continued and ended again at 3200 m is one
// run: each record gets it once, and its coins are never lost in between.
TEST_F(RunRecordsTest, ContinuedRunCountsOnce) {
  profile::set(profile::TOTALCOINS, 200);
  profile::set(profile::NOGAMES, 6);
  RunRecords records;
  records.endRun({2500, 40, 100.4f});
  EXPECT_EQ(get("NOGAMES"), 7);
  EXPECT_EQ(get("TOTALCOINS"), 240);
  ASSERT_TRUE(records.continueOffered());
  ASSERT_TRUE(records.canPayForContinue());

  records.payForContinue();
  EXPECT_FALSE(records.runEnded());
  EXPECT_EQ(records.continuesUsed, 1);
  EXPECT_EQ(get("NOGAMES"), 6) << "the continued run is taken back off the games played";
  EXPECT_EQ(get("TOTALCOINS"), 90) << "the price comes off; the run's 40 coins stay";

  records.endRun({3200, 70, 130.6f});  // the run's coin count keeps growing across the continue
  EXPECT_EQ(get("NOGAMES"), 7);
  EXPECT_EQ(get("TOTALCOINS"), 120);
  EXPECT_EQ(get("TOTALSCORE"), 3200);
  EXPECT_EQ(get("COP1DIS"), 3200);
  EXPECT_EQ(get("TOTALTIME"), 131);
  EXPECT_EQ(get("TEN2000"), 1);
  EXPECT_EQ(get("FIVE3000"), 1);
  EXPECT_EQ(get("BESTSCORE"), 3200);
  EXPECT_FALSE(records.continueOffered()) << "one continue per run";
}

// After a retry the next end is a new run: it is counted in full, even when
// it is shorter than the run before.
TEST_F(RunRecordsTest, RetryStartsARunTheRecordsHaveNotSeen) {
  RunRecords records;
  records.endRun({2500, 40, 100.0f});
  records.startNewRun();
  EXPECT_FALSE(records.runEnded());
  records.endRun({1000, 10, 50.0f});
  EXPECT_EQ(get("NOGAMES"), 2);
  EXPECT_EQ(get("TOTALSCORE"), 3500);
  EXPECT_EQ(get("TOTALCOINS"), 50);
  EXPECT_EQ(get("TOTALTIME"), 150);
  EXPECT_EQ(get("COP1DIS"), 3500);
  EXPECT_EQ(get("TEN2000"), 1);
  EXPECT_EQ(get("BESTSCORE"), 2500);
  EXPECT_TRUE(records.continueOffered()) << "a new run has its own continue";
}

TEST_F(RunRecordsTest, ASecondEndOfTheSameRunIsIgnored) {
  profile::set(profile::NOGAMES, 3);
  RunRecords records;
  EXPECT_EQ(records.endRun({400, 5, 9.0f}), Ad::FULLSCREEN);
  EXPECT_TRUE(records.runEnded());
  EXPECT_EQ(records.endRun({400, 5, 9.0f}), Ad::NONE) << "no second ad either";
  EXPECT_EQ(get("NOGAMES"), 4);
  EXPECT_EQ(get("TOTALSCORE"), 400);
  EXPECT_EQ(get("TOTALCOINS"), 5);
}

// A run that reaches the best (an equal one too) is a new best; so is one
// that reaches the flown copter's own best, which the other copters' runs
// leave alone. A continued run that goes further is the new best again.
TEST_F(RunRecordsTest, NewBestsOverallAndForTheCopterFlown) {
  struct Case {
    const char* what;
    int best, copterBest, copter, distance;
    bool newBest, newCopterBest;
    int bestAfter, copterBestAfter;
  } cases[] = {
      {"short of both", 500, 300, 0, 200, false, false, 500, 300},
      {"the copter's best only", 500, 300, 0, 400, false, true, 500, 400},
      {"equal to the best", 500, 500, 0, 500, true, true, 500, 500},
      {"past both", 500, 300, 2, 800, true, true, 800, 800},
      {"a first run of 0 m", 0, 0, 0, 0, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    openProfile();
    profile::set(profile::BESTSCORE, c.best);
    profile::set(profile::COPNUM, c.copter);
    profile::set(profile::copOwned(c.copter), true);
    profile::set(profile::copBest(c.copter), c.copterBest);
    profile::set(profile::copBest((c.copter + 1) % keys::kCopterCount), 5000);
    RunRecords records;
    records.endRun({c.distance, 0, 10.0f});
    EXPECT_EQ(records.newBest, c.newBest);
    EXPECT_EQ(records.newCopterBest, c.newCopterBest);
    EXPECT_EQ(get("BESTSCORE"), c.bestAfter);
    EXPECT_EQ(profile::get(profile::copBest(c.copter)), c.copterBestAfter);
    EXPECT_EQ(records.copterBest, c.copterBestAfter);
    EXPECT_EQ(profile::get(profile::copBest((c.copter + 1) % keys::kCopterCount)), 5000);
  }

  openProfile();
  profile::set(profile::BESTSCORE, 300);
  RunRecords records;
  records.endRun({200, 0, 10.0f});
  EXPECT_FALSE(records.newBest);
  records.coinBalance = records.continuePrice;
  records.payForContinue();
  records.endRun({450, 0, 20.0f});
  EXPECT_TRUE(records.newBest) << "the continued run went past the best";
  EXPECT_EQ(get("BESTSCORE"), 450);
}

// Counters at the top of the int range stay there (no wrap to negative
// games and coins), and a stored balance below 0 counts as 0.
TEST_F(RunRecordsTest, OutOfRangeCountersSaturateAndTheBalanceNeverGoesNegative) {
  auto& store = zx::SettingsStore::getInstance();
  const char* counters[] = {"NOGAMES", "TOTALSCORE", "TOTALTIME", "COP1DIS",
                            "TEN2000", "FIVE3000",   "BESTSCORE"};
  for (const char* key : counters) store.setIntegerForKey(key, INT_MAX);
  store.setIntegerForKey("TOTALCOINS", INT_MAX - 10);
  RunRecords records;
  records.endRun({3500, 40, 120.0f});
  for (const char* key : counters) EXPECT_EQ(get(key), INT_MAX) << key;
  EXPECT_EQ(get("TOTALCOINS"), INT_MAX);
  EXPECT_EQ(records.gamesPlayed, INT_MAX);

  openProfile();
  store.setIntegerForKey("TOTALCOINS", -500);
  store.setIntegerForKey("TOTALSCORE", -20);
  RunRecords second;
  second.endRun({100, 20, 5.0f});
  EXPECT_EQ(get("TOTALCOINS"), 20) << "a balance below 0 is no debt";
  EXPECT_EQ(second.coinBalance, 20);
  EXPECT_EQ(get("TOTALSCORE"), 100);
}

TEST_F(RunRecordsTest, ContinueNeedsTheFullPriceIncludingTheRunsCoins) {
  struct Case {
    int before, runCoins;
    bool allowed;
  } cases[] = {
      {100, 50, true},   // exactly 150 with the run's coins
      {150, 0, true},    // exactly 150 from earlier runs
      {100, 49, false},  // one short
      {0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + c.runCoins);
    openProfile();
    profile::set(profile::TOTALCOINS, c.before);
    RunRecords records;
    records.endRun({300, c.runCoins, 5.0f});
    EXPECT_EQ(records.canPayForContinue(), c.allowed);
  }
  openProfile();
  profile::set(profile::TOTALCOINS, 150);
  RunRecords records;
  records.endRun({300, 0, 5.0f});
  records.payForContinue();
  EXPECT_EQ(get("TOTALCOINS"), 0);
  EXPECT_EQ(records.coinBalance, 0);
}

// Games played after each run end, and the ad that end earns: every 8th game
// a video, every other 4th a fullscreen ad. A continue takes its game back
// off the count, so the end after it earns the same ad again.
TEST_F(RunRecordsTest, AdCadenceFollowsGamesPlayed) {
  struct Row {
    bool continueFirst;
    int gamesPlayed;
    Ad ad;
  } rows[] = {
      {false, 1, Ad::NONE},        {false, 2, Ad::NONE},        {false, 3, Ad::NONE},
      {false, 4, Ad::FULLSCREEN},  {true, 4, Ad::FULLSCREEN},   {false, 5, Ad::NONE},
      {false, 6, Ad::NONE},        {false, 7, Ad::NONE},        {false, 8, Ad::VIDEO},
      {true, 8, Ad::VIDEO},        {false, 9, Ad::NONE},        {false, 10, Ad::NONE},
      {false, 11, Ad::NONE},       {false, 12, Ad::FULLSCREEN}, {false, 13, Ad::NONE},
      {false, 14, Ad::NONE},       {false, 15, Ad::NONE},       {false, 16, Ad::VIDEO},
      {false, 17, Ad::NONE},       {false, 18, Ad::NONE},       {false, 19, Ad::NONE},
      {false, 20, Ad::FULLSCREEN}, {true, 20, Ad::FULLSCREEN},  {false, 21, Ad::NONE},
      {false, 22, Ad::NONE},       {false, 23, Ad::NONE},       {false, 24, Ad::VIDEO},
  };
  profile::set(profile::TOTALCOINS, 10000);
  RunRecords records;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.gamesPlayed);
    if (row.continueFirst) {
      records.payForContinue();
    } else {
      records.startNewRun();
    }
    EXPECT_EQ(records.endRun({100, 0, 1.0f}), row.ad);
    EXPECT_EQ(records.gamesPlayed, row.gamesPlayed);
    EXPECT_EQ(get("NOGAMES"), row.gamesPlayed);
  }
}

TEST_F(RunRecordsTest, FlightTimeRoundsHalfSecondsUp) {
  struct Case {
    float seconds;
    int whole;
  } cases[] = {{0.0f, 0}, {0.49f, 0}, {0.5f, 1}, {59.5f, 60}, {59.99f, 60}, {61.2f, 61}};
  for (const Case& c : cases) EXPECT_EQ(RunRecords::roundFlightTime(c.seconds), c.whole) << c.seconds;
}

}  // namespace
