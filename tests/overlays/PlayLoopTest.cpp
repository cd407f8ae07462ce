// The whole loop of a run in a real play scene, driven by touches through
// the engine's dispatcher: fly, crash, the panel a second later, a paid
// continue, a second crash without the offer, retry and home.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "UiFixture.h"
#include "app/AppDelegate.h"
#include "app/ProfileKeys.h"
#include "flight/Copter.h"
#include "flight/GameController.h"
#include "flight/GameLayer.h"
#include "flight/MCamera.h"
#include "overlays/GameOverLayer.h"
#include "overlays/HUDLayer.h"
#include "overlays/ParentScene.h"
#include "overlays/PauseLayer.h"

namespace {

class PlayLoopTest : public UiFixture {
 protected:
  bool useRealArt() const override { return true; }
  void SetUp() override {
    UiFixture::SetUp();
    profile::set(profile::TUTORIALCOMPLETED, true);
    scene = ParentScene::createRunScene();
    zx::Director::getInstance().runWithScene(scene);
    for (const auto& child : scene->getChildren().front()->getChildren()) {
      if (auto* g = dynamic_cast<GameLayer*>(child.get())) game = g;
      if (auto* h = dynamic_cast<HUDLayer*>(child.get())) hud = h;
      if (auto* o = dynamic_cast<GameOverLayer*>(child.get())) over = o;
    }
    ASSERT_TRUE(game && hud && over);
  }
  void TearDown() override {
    zx::Director::getInstance().reset();
    scene.reset();
    UiFixture::TearDown();
  }
  void down(zx::Vec2 p) { zx::Director::getInstance().getEventDispatcher().touchBegan(1, p); }
  void up(zx::Vec2 p) { zx::Director::getInstance().getEventDispatcher().touchEnded(1, p); }
  void tap(zx::Vec2 p) {
    down(p);
    up(p);
  }
  // Frames until the fly-in has handed the run to the player.
  bool flyIn() {
    for (int i = 0; i < 900 && !hud->isVisible(); ++i) frames(1);
    return hud->isVisible() && game->isUpdateScheduled();
  }
  // A crash now, and the second until the panel has dropped in.
  void crashAndWaitForPanel() {
    over->Stop();
    EXPECT_FALSE(hud->isVisible()) << "the HUD goes at once";
    frames(30);
    EXPECT_TRUE(game->isUpdateScheduled()) << "the play field plays the explosion out";
    frames(31);
    EXPECT_FALSE(game->isUpdateScheduled()) << "frozen one second after the crash";
    EXPECT_TRUE(over->isVisible());
    frames(20);
  }
  zx::Vec2 continuePoint() const { return over->continueButton->getPosition() + zx::Vec2(2, 2); }
  void key(zx::KeyCode k) { zx::Director::getInstance().getEventDispatcher().keyPressed(k); }
  void keyUp(zx::KeyCode k) { zx::Director::getInstance().getEventDispatcher().keyReleased(k); }
  // A press on the up button that slides off it and ends in open sky.
  void slidOffClimb() {
    down(hud->upButton->getPosition());
    up(zx::Vec2(1280, 900));
  }
  // Puts the copter far above the height limit, where the warning starts.
  void climbAboveTheLimit() {
    const float H = zx::Director::getInstance().getVisibleSize().height;
    const float ptm = game->ptm;
    game->copter->body->SetTransform(b2Vec2(game->copter->body->GetPosition().x, 4.5f * H / ptm), 0);
  }
  std::string sceneName() const {
    return zx::Director::getInstance().getCurrentOrPendingScene()->getMainLayerName();
  }

  zx::Ptr<zx::Scene> scene;
  GameLayer* game = nullptr;
  HUDLayer* hud = nullptr;
  GameOverLayer* over = nullptr;
};

TEST_F(PlayLoopTest, CrashContinueRetryHome) {
  profile::set(profile::TOTALCOINS, 150);
  ASSERT_TRUE(flyIn());

  // Holding the on-screen up button climbs.
  const float y0 = game->copter->sprite->getPositionY();
  down(hud->upButton->getPosition());
  frames(40);
  EXPECT_TRUE(game->copter->climbHeld);
  EXPECT_GT(game->copter->sprite->getPositionY(), y0 + 10);
  up(hud->upButton->getPosition());
  EXPECT_FALSE(game->copter->climbHeld);

  crashAndWaitForPanel();
  EXPECT_EQ(profile::get(profile::NOGAMES), 1);
  EXPECT_TRUE(over->continueButton->isVisible());
  ASSERT_EQ(over->continueButton->getOpacity(), 255);
  const int coinsBefore = profile::get(profile::TOTALCOINS);

  tap(continuePoint());
  EXPECT_EQ(over->records.continuesUsed, 1);
  EXPECT_FALSE(over->isVisible());
  EXPECT_TRUE(hud->isVisible());
  EXPECT_TRUE(game->isUpdateScheduled());
  EXPECT_EQ(profile::get(profile::TOTALCOINS), coinsBefore - 150);
  EXPECT_EQ(profile::get(profile::NOGAMES), 0);
  frames(30);

  crashAndWaitForPanel();
  EXPECT_FALSE(over->continueButton->isVisible()) << "one continue per run";
  tap(continuePoint());
  EXPECT_EQ(over->records.continuesUsed, 1);

  // Retry: pressed, slid away, lifted elsewhere.
  down(over->retryButton->getPosition());
  EXPECT_EQ(over->retryButton->getScale(), 1.25f);
  up(zx::Vec2(10, 1400));
  EXPECT_FALSE(over->isVisible());
  EXPECT_FALSE(hud->isVisible());
  EXPECT_EQ(hud->distance, 0);
  EXPECT_EQ(over->records.continuesUsed, 0);
  EXPECT_TRUE(game->isScheduled(GameLayer::kInitMoveKey)) << "a fresh fly-in";
  ASSERT_TRUE(flyIn());

  crashAndWaitForPanel();
  EXPECT_TRUE(over->continueButton->isVisible()) << "a new run has its own continue";
  tap(over->homeButton->getPosition());
  EXPECT_EQ(zx::Director::getInstance().getCurrentOrPendingScene()->getMainLayerName(), "MainMenuScene");
}

TEST_F(PlayLoopTest, PauseFreezesAndResumeContinues) {
  ASSERT_TRUE(flyIn());
  frames(10);
  const zx::Size v = zx::Director::getInstance().getVisibleSize();
  tap(zx::Vec2(v.width - 5, v.height - 5));
  ASSERT_TRUE(game->isPaused());
  const float x = game->copter->sprite->getPositionX();
  frames(60);
  EXPECT_EQ(game->copter->sprite->getPositionX(), x);
  auto* pause = hud->pauseLayer;
  tap(pause->resumePosition);
  EXPECT_FALSE(pause->isVisible());
  frames(10);
  EXPECT_GT(game->copter->sprite->getPositionX(), x);
}

// Home on the pause panel leaves the run as a run end does: the game is
// counted and its records written (a best kept), then the main menu; by
// touch or by keys alike (the focus starts on resume; home sits between the
// two switches under it).
TEST_F(PlayLoopTest, HomeFromThePauseEndsTheRunWithItsRecords) {
  for (bool byKeys : {false, true}) {
    SCOPED_TRACE(byKeys ? "keys" : "touch");
    TearDown();
    SetUp();
    profile::set(profile::BESTSCORE, 5);
    ASSERT_TRUE(flyIn());
    frames(120);
    const int flown = hud->distance;
    ASSERT_GT(flown, 5);
    key(zx::KeyCode::P);
    auto* pause = hud->pauseLayer;
    ASSERT_TRUE(pause->isVisible());
    frames(20);
    if (byKeys) {
      EXPECT_EQ(pause->focus->focused(), pause->resumeBg.get()) << "P was a key: the focus shows";
      key(zx::KeyCode::DOWN_ARROW);
      EXPECT_EQ(pause->focus->focused(), pause->homeBg.get());
      key(zx::KeyCode::ENTER);
    } else {
      tap(pause->homeBg->getPosition());
    }
    EXPECT_EQ(sceneName(), "MainMenuScene");
    EXPECT_EQ(profile::get(profile::NOGAMES), 1);
    EXPECT_EQ(profile::get(profile::BESTSCORE), flown);
    EXPECT_EQ(profile::get(profile::TOTALSCORE), flown);
  }
}

// Leaving the screen (a hidden window or tab) mid-run: back on it, the run
// waits under its pause panel instead of flying on; the Pause key only
// pauses, and P resumes as from the pause button. On the results panel
// leaving pauses nothing.
TEST_F(PlayLoopTest, LeavingTheScreenPausesTheRun) {
  profile::set(profile::TOTALCOINS, 150);
  ASSERT_TRUE(flyIn());
  frames(10);
  AppDelegate app;
  app.applicationDidEnterBackground();
  app.applicationWillEnterForeground();
  frames(30);
  auto* pause = hud->pauseLayer;
  EXPECT_TRUE(pause->isVisible());
  EXPECT_TRUE(game->isPaused());
  const float x = game->copter->sprite->getPositionX();
  key(zx::KeyCode::PAUSE);
  frames(30);
  EXPECT_TRUE(pause->isVisible()) << "the Pause key never resumes";
  EXPECT_EQ(game->copter->sprite->getPositionX(), x);
  key(zx::KeyCode::P);
  EXPECT_FALSE(pause->isVisible());
  frames(10);
  EXPECT_GT(game->copter->sprite->getPositionX(), x);

  crashAndWaitForPanel();
  app.applicationDidEnterBackground();
  app.applicationWillEnterForeground();
  frames(10);
  EXPECT_FALSE(pause->isVisible());
  EXPECT_TRUE(over->isVisible());
}

// A press that slid off its button still holds within the run, as the
// release regions say; nothing held outlives a pause, a run end, a retry or a
// continue.
TEST_F(PlayLoopTest, HeldControlsEndWithThePauseTheRunTheRetryAndTheContinue) {
  profile::set(profile::TOTALCOINS, 150);
  ASSERT_TRUE(flyIn());
  slidOffClimb();
  frames(5);
  EXPECT_TRUE(game->copter->climbHeld) << "within the run a slid-off press holds";

  const zx::Size v = zx::Director::getInstance().getVisibleSize();
  tap(zx::Vec2(v.width - 5, v.height - 5));
  ASSERT_TRUE(game->isPaused());
  EXPECT_FALSE(game->copter->climbHeld) << "pause";
  hud->pauseLayer->resumeGame();
  frames(2);

  slidOffClimb();
  key(zx::KeyCode::DOWN_ARROW);
  over->Stop();
  EXPECT_FALSE(game->copter->climbHeld) << "run end";
  EXPECT_FALSE(game->copter->diveHeld) << "run end";
  keyUp(zx::KeyCode::DOWN_ARROW);
  frames(80);

  // Keys pressed while the panel shows, and a slid-off press just before the
  // crash, are gone once the run goes on.
  key(zx::KeyCode::UP_ARROW);
  ASSERT_TRUE(game->copter->climbHeld);
  tap(continuePoint());
  ASSERT_EQ(over->records.continuesUsed, 1);
  EXPECT_FALSE(game->copter->climbHeld) << "continue";
  keyUp(zx::KeyCode::UP_ARROW);
  frames(5);

  slidOffClimb();
  over->Stop();
  frames(80);
  key(zx::KeyCode::W);
  down(over->retryButton->getPosition());
  up(over->retryButton->getPosition());
  EXPECT_FALSE(game->copter->climbHeld) << "retry";
  ASSERT_TRUE(flyIn());
  const float y0 = game->copter->sprite->getPositionY();
  frames(60);
  EXPECT_LT(game->copter->sprite->getPositionY(), y0) << "the new run does not climb on its own";
  keyUp(zx::KeyCode::W);
}

// The ground holds the copter up while it blinks after a continue: a dive
// held all the way down ends on the ground, in flight or in a plain crash,
// never below it.
TEST_F(PlayLoopTest, DiveHeldThroughAContinueStaysAboveTheGround) {
  profile::set(profile::TOTALCOINS, 150);
  ASSERT_TRUE(flyIn());
  frames(20);
  crashAndWaitForPanel();
  // The run goes on from where the copter went down: here just above the ground.
  zx::Sprite* sprite = game->copter->sprite.get();
  sprite->setPositionY(0.3f * zx::Director::getInstance().getVisibleSize().height);
  key(zx::KeyCode::DOWN_ARROW);
  tap(continuePoint());
  ASSERT_EQ(over->records.continuesUsed, 1);
  key(zx::KeyCode::DOWN_ARROW);
  ASSERT_TRUE(game->blinking);
  float lowest = sprite->getPositionY();
  for (int i = 0; i < 600 && game->isUpdateScheduled(); ++i) {
    frames(1);
    lowest = std::min(lowest, sprite->getPositionY());
  }
  EXPECT_GT(lowest, 0.0f) << "the copter went through the ground";
  const std::string phase = game->currentPhase();
  EXPECT_TRUE(phase == "flight" || phase == "runend") << phase;
}

// A retry's fly-in shows the very frames of the first run's.
TEST_F(PlayLoopTest, RetryFlyInMatchesTheFirstFrameForFrame) {
  std::vector<std::pair<zx::Vec2, float>> first, again;
  auto record = [&](std::vector<std::pair<zx::Vec2, float>>& into) {
    for (int i = 0; i < 900 && !hud->isVisible(); ++i) {
      frames(1);
      into.emplace_back(game->camera->shownView, game->camera->zoom);
    }
  };
  record(first);
  ASSERT_TRUE(hud->isVisible());
  // Straight into a crash, while the fly-in's easing is still far from rest.
  crashAndWaitForPanel();
  tap(over->retryButton->getPosition());
  record(again);
  ASSERT_EQ(again.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_FLOAT_EQ(again[i].first.x, first[i].first.x);
    EXPECT_FLOAT_EQ(again[i].first.y, first[i].first.y);
    EXPECT_FLOAT_EQ(again[i].second, first[i].second);
  }
}

TEST_F(PlayLoopTest, HeightWarningGoesWithARockCrash) {
  ASSERT_TRUE(flyIn());
  climbAboveTheLimit();
  frames(2);
  ASSERT_TRUE(game->gameController->warningSprite->isVisible());
  game->copter->sprite->setName(marker::EXPLODE);  // a rock, as the contact rules mark it
  crashAndWaitForPanel();
  EXPECT_FALSE(game->gameController->warningSprite->isVisible());
}

// The back key on the results panel goes home once the panel is down, after
// a crash into a rock and after the height limit alike.
class BackKeyAfterARunEnd : public PlayLoopTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BackKeyAfterARunEnd, WaitsForThePanel) {
  const bool heightLimit = GetParam();
  ASSERT_TRUE(flyIn());
  if (heightLimit) {
    for (int i = 0; i < 900 && game->copter->sprite->getName() != marker::EXPLODE; ++i) {
      climbAboveTheLimit();
      frames(1);
    }
    ASSERT_EQ(game->copter->sprite->getName(), marker::EXPLODE);
  } else {
    game->copter->sprite->setName(marker::EXPLODE);
    over->Stop();
  }
  frames(10);
  key(zx::KeyCode::BACK);
  EXPECT_NE(sceneName(), "MainMenuScene") << "in the second before the panel";
  frames(70);
  key(zx::KeyCode::BACK);
  EXPECT_EQ(sceneName(), "MainMenuScene") << "with the panel down";
}

INSTANTIATE_TEST_SUITE_P(RockOrHeightLimit, BackKeyAfterARunEnd, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "HeightLimit" : "Rock"; });

}  // namespace
