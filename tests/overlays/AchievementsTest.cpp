// The run-end achievement checks: each row's condition at its boundary, the
// order and independence of the rows, the figures read after the records are
// written, and nothing at all while signed out.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "app/AchievementUnlock.h"
#include "app/LocalGameServices.h"
#include "app/ProfileKeys.h"
#include "overlays/Achievements.h"

namespace {

using Ids = std::vector<int>;

// A player who has flown enough not to hit rows 1 and 6-9 by accident.
RunFigures quiet() {
  RunFigures f;
  // Row 1 holds at exactly one game and row 6 needs 25, so 2 meets neither. Coins stay at their
  // default, which is why the plain distance cases set one coin: without it 1000 m also brings row
  // 10.
  f.gamesPlayed = 2;
  return f;
}

TEST(RunEndAchievements, EachRowAtItsBoundary) {
  // Most limits appear as a pair, one value just short and one exactly on it, such as 499 and 500
  // m. Where a row needs two figures, each is held short in turn: 25 games with 14999 m and 24
  // games with 15000 m both give nothing. The expected numbers are compared in order, so they must
  // be listed in ascending rows.
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything; each changes
    // only the figures its case is about.
    void (*set)(RunFigures&);
    Ids expected;
  } cases[] = {
      {"nothing", [](RunFigures&) {}, {}},
      {"first game", [](RunFigures& f) { f.gamesPlayed = 1; }, {1}},
      {"499 m", [](RunFigures& f) { f.runDistance = 499, f.runCoins = 1; }, {}},
      {"500 m", [](RunFigures& f) { f.runDistance = 500, f.runCoins = 1; }, {2}},
      {"999 m", [](RunFigures& f) { f.runDistance = 999, f.runCoins = 1; }, {2}},
      {"1000 m", [](RunFigures& f) { f.runDistance = 1000, f.runCoins = 1; }, {2, 3}},
      {"1999 m", [](RunFigures& f) { f.runDistance = 1999, f.runCoins = 1; }, {2, 3}},
      {"2000 m", [](RunFigures& f) { f.runDistance = 2000, f.runCoins = 1; }, {2, 3, 4}},
      {"2999 m", [](RunFigures& f) { f.runDistance = 2999, f.runCoins = 1; }, {2, 3, 4}},
      {"3000 m", [](RunFigures& f) { f.runDistance = 3000, f.runCoins = 1; }, {2, 3, 4, 5}},
      {"999 m without coins", [](RunFigures& f) { f.runDistance = 999; }, {2}},
      {"1000 m without coins", [](RunFigures& f) { f.runDistance = 1000; }, {2, 3, 10}},
      {"2000 m without coins", [](RunFigures& f) { f.runDistance = 2000; }, {2, 3, 4, 10, 11}},
      {"25 games, 14999 m", [](RunFigures& f) { f.gamesPlayed = 25, f.totalScore = 14999; }, {}},
      {"24 games, 15000 m", [](RunFigures& f) { f.gamesPlayed = 24, f.totalScore = 15000; }, {}},
      {"25 games, 15000 m", [](RunFigures& f) { f.gamesPlayed = 25, f.totalScore = 15000; }, {6}},
      {"50 games, 40000 m", [](RunFigures& f) { f.gamesPlayed = 50, f.totalScore = 40000; }, {6, 7}},
      {"50 games, 39999 m", [](RunFigures& f) { f.gamesPlayed = 50, f.totalScore = 39999; }, {6}},
      {"100 games, 100000 m", [](RunFigures& f) { f.gamesPlayed = 100, f.totalScore = 100000; }, {6, 7, 8}},
      {"124 games, 150000 m", [](RunFigures& f) { f.gamesPlayed = 124, f.totalScore = 150000; }, {6, 7, 8}},
      {"125 games, 150000 m",
       [](RunFigures& f) { f.gamesPlayed = 125, f.totalScore = 150000; },
       {6, 7, 8, 9}},
      {"9 long runs", [](RunFigures& f) { f.runsOver2000 = 9; }, {}},
      {"10 long runs", [](RunFigures& f) { f.runsOver2000 = 10; }, {12}},
      {"4 very long runs", [](RunFigures& f) { f.runsOver3000 = 4; }, {}},
      {"5 very long runs", [](RunFigures& f) { f.runsOver3000 = 5; }, {13}},
      {"99 coins", [](RunFigures& f) { f.runCoins = 99; }, {}},
      {"100 coins", [](RunFigures& f) { f.runCoins = 100; }, {14}},
      {"199 coins", [](RunFigures& f) { f.runCoins = 199; }, {14}},
      {"200 coins", [](RunFigures& f) { f.runCoins = 200; }, {14, 15}},
      {"copter 0, 2999 m", [](RunFigures& f) { f.copterDistance = 2999; }, {}},
      {"copter 0, 3000 m", [](RunFigures& f) { f.copterDistance = 3000; }, {16}},
      {"copter 1", [](RunFigures& f) { f.copterIndex = 1, f.copterDistance = 3000; }, {17}},
      {"copter 2", [](RunFigures& f) { f.copterIndex = 2, f.copterDistance = 9000; }, {18}},
      {"copter 3", [](RunFigures& f) { f.copterIndex = 3, f.copterDistance = 3000; }, {19}},
      {"copter 4", [](RunFigures& f) { f.copterIndex = 4, f.copterDistance = 3000; }, {20}},
      {"copter number off the catalogue",
       [](RunFigures& f) { f.copterIndex = 7, f.copterDistance = 9000; },
       {}},
      {"49 gravity contacts", [](RunFigures& f) { f.gravityContacts = 49; }, {}},
      {"50 gravity contacts", [](RunFigures& f) { f.gravityContacts = 50; }, {21}},
      {"3999 coins", [](RunFigures& f) { f.coinBalance = 3999; }, {}},
      {"4000 coins", [](RunFigures& f) { f.coinBalance = 4000; }, {22}},
      {"first run, 520 m, no coins", [](RunFigures& f) { f.gamesPlayed = 1, f.runDistance = 520; }, {1, 2}},
      {"first run, 1000 m, no coins",
       [](RunFigures& f) { f.gamesPlayed = 1, f.runDistance = 1000; },
       {1, 2, 3, 10}},
      {"2000 m with 150 coins", [](RunFigures& f) { f.runDistance = 2000, f.runCoins = 150; }, {2, 3, 4, 14}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts from fresh figures for each case, so nothing set by an earlier one carries over.
    RunFigures f = quiet();
    c.set(f);
    EXPECT_EQ(runEndAchievements(f), c.expected);
  }
}

// Reaches the checks through GameOverLayer and the stored profile instead of handing over figures,
// and reads the outcome from the fixture's services.
class CheckAchTest : public UiFixture {
 protected:
  // Turns the unlocked ids into row numbers counted from 1, keeping their order and any repeats,
  // so a row sent twice shows up twice.
  Ids sentNumbers() const {
    Ids out;
    for (const auto& id : services.unlocked) out.push_back(LocalGameServices::indexOf(id) + 1);
    return out;
  }
};

TEST_F(CheckAchTest, RunEndUnlocksWhatTheRecordsNowHold) {
  struct Case {
    const char* what;
    bool signedIn;
    // The "before" values are what the profile holds ahead of the run; Stop adds the run to them
    // before the rows are checked. The last case stores 2700 m for copter 2 and flies 400, making
    // 3100, which passes the 3000 m of row 18.
    int gamesBefore, copnum, distance, coins, copterDistanceBefore;
    Ids expected;
  } cases[] = {
      {"first run, 520 m", true, 0, 0, 520, 0, 0, {1, 2}},
      {"signed out: nothing", false, 0, 0, 520, 0, 0, {}},
      {"25th game reaches 15000 m", true, 24, 0, 600, 5, 0, {2, 6}},
      {"the flown copter passes 3000 m", true, 5, 2, 400, 5, 2700, {18}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The framework sets the fixture up once for the whole test, so each case renews it by hand.
    // Tearing down first keeps the calls paired: this one closes the framework's own set-up, and
    // the last SetUp is closed by the framework.
    TearDown();
    SetUp();
    services.signedIn = c.signedIn;
    profile::set(profile::NOGAMES, c.gamesBefore);
    // Chosen so that 14400 plus the 600 m of the third case lands exactly on 15000 as the games go
    // from 24 to 25, which is row 6. The last case also starts from 14400 but ends at 6 games, too
    // few for that row.
    profile::set(profile::TOTALSCORE, c.gamesBefore ? 14400 : 0);
    profile::set(profile::COPNUM, c.copnum);
    profile::set(profile::copOwned(c.copnum), true);
    profile::set(profile::copDistance(c.copnum), c.copterDistanceBefore);
    // Must follow the line above. For copter 0 it overwrites the distance just stored with 0, so a
    // case that flies copter 0 can only start from 0 m.
    profile::set(profile::copDistance(0), c.copnum ? 9000 : 0);  // another copter's far flights count not
    auto layer = GameOverLayer::create();
    // The run's figures have to be in place before Stop, which is where they are added to the
    // profile and the rows are checked.
    layer->records.runDistance = c.distance;
    layer->records.runCoins = c.coins;
    layer->records.flightTime = 30;
    layer->Stop();
    EXPECT_EQ(sentNumbers(), c.expected);
    EXPECT_EQ(takeAchievementsSent(), c.expected) << "what the trace reports for the frame";
  }
}

// Row 1 needs a games count of exactly 1, so seeing it at both ends means that the continued run
// is still counted as the first game. Had the count reached 2 at the second Stop, the row would
// have been sent once. Both distances stay under 500 m to keep row 2 out.
TEST_F(CheckAchTest, AContinuedFirstRunUnlocksTheFirstGameAgain) {
  services.signedIn = true;
  profile::set(profile::TOTALCOINS, 500);
  auto layer = GameOverLayer::create();
  layer->records.runDistance = 100;
  layer->Stop();
  layer->continueRun();
  layer->records.runDistance = 300;
  layer->Stop();
  EXPECT_EQ(sentNumbers(), (Ids{1, 1}));
}

}  // namespace
