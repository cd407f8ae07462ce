// The whole loop of a run in a real play scene, driven by touches through
// the engine's dispatcher: fly, crash, the panel a second later, a paid
// continue, a second crash without the offer, retry and home.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "app/ProfileKeys.h"
#include "flight/Copter.h"
#include "flight/GameLayer.h"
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
    scene = ParentScene::createScene();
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
  EXPECT_EQ(over->continuesUsed, 1);
  EXPECT_FALSE(over->isVisible());
  EXPECT_TRUE(hud->isVisible());
  EXPECT_TRUE(game->isUpdateScheduled());
  EXPECT_EQ(profile::get(profile::TOTALCOINS), coinsBefore - 150);
  EXPECT_EQ(profile::get(profile::NOGAMES), 0);
  frames(30);

  crashAndWaitForPanel();
  EXPECT_FALSE(over->continueButton->isVisible()) << "one continue per run";
  tap(continuePoint());
  EXPECT_EQ(over->continuesUsed, 1);

  // Retry: pressed, slid away, lifted elsewhere.
  down(over->retryButton->getPosition());
  EXPECT_EQ(over->retryButton->getScale(), 1.25f);
  up(zx::Vec2(10, 1400));
  EXPECT_FALSE(over->isVisible());
  EXPECT_FALSE(hud->isVisible());
  EXPECT_EQ(hud->distance, 0);
  EXPECT_EQ(over->continuesUsed, 0);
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

}  // namespace
