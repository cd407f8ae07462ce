// The records a run end writes (GameOverLayer::display without a play field:
// the run's distance, coins and flight time are set as the HUD would hand
// them over) and the continue that follows.
#include <gtest/gtest.h>

#include <climits>

#include "UiFixture.h"
#include "app/ProfileKeys.h"
#include "overlays/GameOverLayer.h"

namespace {

struct RunCase {
  const char* what;
  int copnum;
  int distance;
  int coins;
  float seconds;
  // Expected after the run end, starting from an empty profile.
  int ten2000, five3000, totalTime;
  int copterKey;  // index of the COPnDIS key that gets the distance, -1 for none
};

class RunRecordsTest : public UiFixture {
 protected:
  zx::Ptr<GameOverLayer> endRun(int distance, int coins, float seconds) {
    auto layer = GameOverLayer::create();
    layer->runDistance = distance;
    layer->runCoins = coins;
    layer->flightTime = seconds;
    layer->writeRecords();
    layer->showResults();
    return layer;
  }
  static int get(const char* key) { return zx::SettingsStore::getInstance().getIntegerForKey(key, 0); }
};

TEST_F(RunRecordsTest, OneRunEndWritesEveryRecord) {
  const RunCase runs[] = {
      {"1999 m is no long run", 0, 1999, 3, 10.0f, 0, 0, 10, 0},
      {"2000 m counts as a long run", 1, 2000, 0, 61.2f, 1, 0, 61, 1},
      {"3000 m counts for both", 4, 3000, 9, 99.0f, 1, 1, 99, 4},
      {"half a second rounds up", 0, 10, 0, 12.5f, 0, 0, 13, 0},
      {"just under half rounds down", 0, 10, 0, 12.49f, 0, 0, 12, 0},
      {"copter number above the catalogue", 5, 800, 1, 1.0f, 0, 0, 1, -1},
      {"negative copter number", -1, 800, 1, 1.0f, 0, 0, 1, -1},
  };
  for (const RunCase& r : runs) {
    SCOPED_TRACE(r.what);
    TearDown();
    SetUp();
    profile::set(profile::COPNUM, r.copnum);
    profile::set(profile::GRCOLL, 17);
    auto layer = endRun(r.distance, r.coins, r.seconds);
    EXPECT_EQ(get("TEN2000"), r.ten2000);
    EXPECT_EQ(get("FIVE3000"), r.five3000);
    EXPECT_EQ(get("TOTALTIME"), r.totalTime);
    EXPECT_EQ(get("TOTALSCORE"), r.distance);
    EXPECT_EQ(get("TOTALCOINS"), r.coins);
    EXPECT_EQ(get("BESTSCORE"), r.distance);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(get(keys::copDistance(i)), i == r.copterKey ? r.distance : 0) << i;
    EXPECT_EQ(layer->gravityContacts, 17);
    EXPECT_EQ(layer->coinBalance, r.coins);
    EXPECT_EQ(layer->distanceValue->getString(), std::to_string(r.distance) + "m");
  }
}

TEST_F(RunRecordsTest, RecordsAddToWhatTheProfileHolds) {
  profile::set(profile::TOTALCOINS, 500);
  profile::set(profile::BESTSCORE, 900);
  profile::set(profile::TOTALSCORE, 10000);
  profile::set(profile::TEN2000, 4);
  profile::set(profile::COP1DIS, 3000);
  auto layer = endRun(700, 20, 30.0f);
  EXPECT_EQ(get("TOTALCOINS"), 520);
  EXPECT_EQ(get("TOTALSCORE"), 10700);
  EXPECT_EQ(get("COP1DIS"), 3700);
  EXPECT_EQ(get("TEN2000"), 4);
  EXPECT_EQ(get("BESTSCORE"), 900) << "a shorter run leaves the best alone";
  EXPECT_EQ(layer->bestValue->getString(), "900m");
  EXPECT_EQ(layer->balanceValue->getString(), "520");
}

// A run that ended at 2500 m, was continued and ended again at 3200 m is one
// run: each record gets it once, and its coins are never lost in between.
TEST_F(RunRecordsTest, ContinuedRunCountsOnce) {
  profile::set(profile::TOTALCOINS, 200);
  profile::set(profile::NOGAMES, 6);
  auto layer = GameOverLayer::create();
  layer->runDistance = 2500;
  layer->runCoins = 40;
  layer->flightTime = 100.4f;
  layer->Stop();
  EXPECT_EQ(get("NOGAMES"), 7);
  EXPECT_EQ(get("TOTALCOINS"), 240);
  ASSERT_EQ(layer->continueButton->getOpacity(), 255);

  layer->continueRun();
  EXPECT_EQ(layer->continuesUsed, 1);
  EXPECT_EQ(get("NOGAMES"), 6) << "the continued run is taken back off the games played";
  EXPECT_EQ(get("TOTALCOINS"), 90) << "the price comes off; the run's 40 coins stay";

  layer->runDistance = 3200;
  layer->runCoins = 70;  // the run's count keeps growing across the continue
  layer->flightTime = 130.6f;
  layer->Stop();
  EXPECT_EQ(get("NOGAMES"), 7);
  EXPECT_EQ(get("TOTALCOINS"), 200 + 70 - 150);
  EXPECT_EQ(get("TOTALSCORE"), 3200);
  EXPECT_EQ(get("COP1DIS"), 3200);
  EXPECT_EQ(get("TOTALTIME"), 131);
  EXPECT_EQ(get("TEN2000"), 1);
  EXPECT_EQ(get("FIVE3000"), 1);
  EXPECT_EQ(get("BESTSCORE"), 3200);
  EXPECT_FALSE(layer->continueButton->isVisible()) << "one continue per run";
  EXPECT_FALSE(layer->balanceValue->isVisible());
}

TEST_F(RunRecordsTest, ContinueNeedsTheFullPriceIncludingTheRunsCoins) {
  struct Case {
    int before, runCoins;
    bool allowed;
    int after;  // TOTALCOINS after pressing continue
  } cases[] = {
      {100, 50, true, 0},     // exactly 150 with the run's coins: allowed, leaves 0
      {150, 0, true, 0},      // exactly 150 from earlier runs
      {100, 49, false, 149},  // one short: the press does nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + c.runCoins);
    TearDown();
    SetUp();
    profile::set(profile::TOTALCOINS, c.before);
    auto layer = endRun(300, c.runCoins, 5.0f);
    layer->setVisible(true);
    EXPECT_EQ(layer->continueButton->getOpacity(), c.allowed ? 255 : 128);
    // A press on the button's lower-left corner (edges belong to it).
    zx::Touch t;
    t.location = layer->continueButton->getPosition();
    EXPECT_TRUE(layer->onTouchBegan(t)) << "the visible panel takes every touch";
    layer->onTouchEnded(t);
    EXPECT_EQ(layer->continuesUsed, c.allowed ? 1 : 0);
    EXPECT_EQ(get("TOTALCOINS"), c.after);
    EXPECT_EQ(clicks(), 0) << "continue makes no click, the dimmed button no sound at all";
  }
}

// Counters at the top of the int range stay there (no wrap to negative
// games and coins), and a stored balance below 0 counts as 0.
TEST_F(RunRecordsTest, OutOfRangeCountersSaturateAndTheBalanceNeverGoesNegative) {
  auto& store = zx::SettingsStore::getInstance();
  const char* counters[] = {"NOGAMES", "TOTALSCORE", "TOTALTIME", "COP1DIS",
                            "TEN2000", "FIVE3000",   "BESTSCORE"};
  for (const char* key : counters) store.setIntegerForKey(key, INT_MAX);
  store.setIntegerForKey("TOTALCOINS", INT_MAX - 10);
  auto layer = GameOverLayer::create();
  layer->runDistance = 3500;
  layer->runCoins = 40;
  layer->flightTime = 120.0f;
  layer->Stop();
  for (const char* key : counters) EXPECT_EQ(get(key), INT_MAX) << key;
  EXPECT_EQ(get("TOTALCOINS"), INT_MAX);
  EXPECT_EQ(layer->gamesPlayed, INT_MAX);

  TearDown();
  SetUp();
  store.setIntegerForKey("TOTALCOINS", -500);
  store.setIntegerForKey("TOTALSCORE", -20);
  auto second = endRun(100, 20, 5.0f);
  EXPECT_EQ(get("TOTALCOINS"), 20) << "a balance below 0 is no debt";
  EXPECT_EQ(second->coinBalance, 20);
  EXPECT_EQ(get("TOTALSCORE"), 100);
}

TEST_F(RunRecordsTest, AdCadenceFollowsGamesPlayed) {
  for (int n = 1; n <= 32; ++n) {
    const auto expected = n % 8 == 0   ? GameOverLayer::Ad::VIDEO
                          : n % 4 == 0 ? GameOverLayer::Ad::FULLSCREEN
                                       : GameOverLayer::Ad::NONE;
    EXPECT_EQ(GameOverLayer::adForGame(n), expected) << n;
  }
}

// The count a continue takes back earns its ad again when the run ends again.
TEST_F(RunRecordsTest, ContinuedRunEarnsTheSameAdAgain) {
  struct Step {
    bool continueFirst;
    int preloadFullscreen, preloadVideo;
  } steps[] = {{false, 0, 0}, {false, 1, 0}, {true, 2, 0},  {false, 2, 0},
               {false, 2, 0}, {false, 2, 0}, {false, 2, 1}, {true, 2, 2}};
  profile::set(profile::TOTALCOINS, 10000);
  profile::set(profile::NOGAMES, 2);
  auto layer = GameOverLayer::create();
  for (const Step& s : steps) {
    if (s.continueFirst) layer->continueRun();
    layer->Stop();
    layer->gameOver(0);
    EXPECT_EQ(services.preloadFullscreen, s.preloadFullscreen) << get("NOGAMES");
    EXPECT_EQ(services.preloadVideo, s.preloadVideo) << get("NOGAMES");
    EXPECT_EQ(services.showFullscreen, services.preloadFullscreen);
    EXPECT_EQ(services.showVideo, services.preloadVideo);
    EXPECT_FALSE(layer->fullscreenAdPending || layer->videoAdPending) << "shown with the panel";
    layer->continuesUsed = 0;  // as a retry would
    layer->retryPressed = true;
    zx::Touch t;
    layer->onTouchEnded(t);
  }
}

TEST_F(RunRecordsTest, ASecondStopInTheSameRunEndIsIgnored) {
  auto layer = GameOverLayer::create();
  layer->runDistance = 400;
  layer->Stop();
  layer->Stop();
  EXPECT_EQ(get("NOGAMES"), 1);
  EXPECT_EQ(get("TOTALSCORE"), 400);
}

TEST_F(RunRecordsTest, PanelDropsInOneSecondAfterStop) {
  auto scene = zx::Scene::create();
  auto layer = GameOverLayer::create();
  layer->setVisible(false);
  layer->setPosition(0, 1440);
  scene->addChild(layer);
  zx::Director::getInstance().runWithScene(scene);
  layer->Stop();
  frames(59);
  EXPECT_FALSE(layer->isVisible());
  frames(2);
  EXPECT_TRUE(layer->isVisible());
  EXPECT_EQ(services.bannerShown, 1);
  frames(20);
  EXPECT_FLOAT_EQ(layer->getPositionY(), 0) << "moved down by one visible height";
}

}  // namespace
