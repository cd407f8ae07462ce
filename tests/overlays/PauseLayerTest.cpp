// The pause panel: its switches write the settings at once, resume works on
// a press released anywhere, and while it is open the HUD below gets nothing.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "app/ProfileKeys.h"
#include "flight/Copter.h"
#include "flight/GameLayer.h"
#include "overlays/HUDLayer.h"
#include "overlays/PauseLayer.h"

namespace {

// Wires a play field, a HUD and a pause panel into one scene by hand and drives them with touches
// and keys sent to the director's dispatcher. Each test calls build() itself, so it can change the
// profile first and see what the panel reads from it. The switch tests show the panel directly,
// while the pause tests open it through the HUD's corner or a key. Results are read at once, with
// no frame run in between, from layer state, the profile and the recorded audio and service calls.
class PauseLayerTest : public UiFixture {
 protected:
  // A scene with the play field, the HUD and the panel at their z-orders.
  void build() {
    scene = zx::Scene::create();
    game = GameLayer::create();
    hud = HUDLayer::create();
    pause = PauseLayer::create();
    pause->setVisible(false);
    // The layers must all exist before this wiring, since each link is taken from a finished
    // layer.
    hud->gameLayer = game.get();
    hud->pauseLayer = pause.get();
    pause->gameLayer = game.get();
    scene->addChild(pause, 60);
    scene->addChild(hud, 40);
    scene->addChild(game, 20);
    zx::Director::getInstance().runWithScene(scene);
  }
  void TearDown() override {
    // The director lets go of the running scene before the fixture drops its own references, and
    // the base teardown comes last.
    zx::Director::getInstance().reset();
    scene.reset();
    hud.reset();
    pause.reset();
    game.reset();
    UiFixture::TearDown();
  }
  // One finger, id 1, with no move between press and release; different points stand for a finger
  // that slid off.
  void touch(zx::Vec2 down, zx::Vec2 up) {
    auto& events = zx::Director::getInstance().getEventDispatcher();
    events.touchBegan(1, down);
    events.touchEnded(1, up);
  }
  bool called(const std::string& call) const {
    // Matches the whole recorded string, so a call logged with arguments needs them spelled out
    // here.
    return std::find(audio.calls.begin(), audio.calls.end(), call) != audio.calls.end();
  }

  zx::Ptr<zx::Scene> scene;
  zx::Ptr<GameLayer> game;
  zx::Ptr<HUDLayer> hud;
  zx::Ptr<PauseLayer> pause;
};

TEST_F(PauseLayerTest, SwitchesShowTheSettingsTheSceneWasBuiltWith) {
  // Has to come before build(), because the switches are checked without any touch.
  profile::set(profile::SOUND, false);
  build();
  EXPECT_EQ(pause->soundButton->getOpacity(), 128);
  EXPECT_TRUE(pause->soundOff->isVisible());
  EXPECT_EQ(pause->musicButton->getOpacity(), 255);
  EXPECT_FALSE(pause->musicOff->isVisible());
}

TEST_F(PauseLayerTest, SoundSwitchClicksOnlyWhenTurningSoundOff) {
  build();
  pause->setVisible(true);
  const zx::Vec2 p = pause->soundButton->getPosition();
  touch(p, p);
  EXPECT_FALSE(profile::get(profile::SOUND));
  EXPECT_EQ(clicks(), 1);
  EXPECT_TRUE(pause->soundOff->isVisible());
  EXPECT_EQ(pause->soundButton->getScale(), 1.0f);
  touch(p, p);
  EXPECT_TRUE(profile::get(profile::SOUND));
  // The count stays at 1 over both touches: the first clicks on the way to off, the second adds
  // nothing.
  EXPECT_EQ(clicks(), 1) << "no click while sound was off";
  EXPECT_EQ(pause->soundButton->getOpacity(), 255);
}

TEST_F(PauseLayerTest, MusicSwitchStopsAndStartsTheMusicAtOnce) {
  build();
  pause->setVisible(true);
  const zx::Vec2 p = pause->musicButton->getPosition();
  touch(p, p);
  EXPECT_FALSE(profile::get(profile::MUSIC));
  // Guards the index below: with fewer than two calls the unsigned size() - 2 would wrap around.
  ASSERT_GE(audio.calls.size(), 2u);
  EXPECT_NE(audio.calls[audio.calls.size() - 2].find("playEffect click.ogg"), std::string::npos);
  EXPECT_EQ(audio.calls.back(), "stopBackgroundMusic");
  // Emptied so that the next comparison covers the second touch alone, which must log the music
  // start and no click.
  audio.calls.clear();
  touch(p, p);
  EXPECT_TRUE(profile::get(profile::MUSIC));
  EXPECT_EQ(audio.calls, std::vector<std::string>{"playBackgroundMusic bgm.ogg loop=1"});
}

TEST_F(PauseLayerTest, PauseThenResumeWithTheFingerSlidOff) {
  build();
  hud->setVisible(true);
  touch(zx::Vec2(2550, 1430), zx::Vec2(2550, 1430));  // the pause button's corner region
  EXPECT_TRUE(pause->isVisible());
  EXPECT_TRUE(game->isPaused());
  EXPECT_EQ(services.bannerShown, 1);
  EXPECT_TRUE(called("pauseBackgroundMusic"));

  // Flight buttons are covered by the panel: nothing reaches the HUD.
  touch(hud->upButton->getPosition(), hud->upButton->getPosition());
  // The press at the up button must neither start a climb nor close the panel.
  EXPECT_FALSE(game->copter->climbHeld);
  EXPECT_TRUE(pause->isVisible());

  // The release at (10, 10) is far from the button, so the press alone has to decide.
  touch(pause->resumePosition, zx::Vec2(10, 10));
  EXPECT_FALSE(pause->isVisible());
  EXPECT_FALSE(game->isPaused());
  EXPECT_EQ(services.bannerHidden, 1);
  EXPECT_TRUE(called("resumeBackgroundMusic"));
  EXPECT_EQ(pause->playButton->getScale(), 1.0f);
}

// Escape (a pad's B) and P (a pad's Start) both pause and resume, and either
// one resumes a pause the other opened.
TEST_F(PauseLayerTest, BackKeyAndPPauseAndResume) {
  build();
  hud->setVisible(true);
  auto& events = zx::Director::getInstance().getEventDispatcher();
  // The last round mixes the keys, P to open and BACK to close. Each round must end unpaused, as
  // the next one starts from there.
  const std::pair<zx::KeyCode, zx::KeyCode> rounds[] = {{zx::KeyCode::BACK, zx::KeyCode::BACK},
                                                        {zx::KeyCode::P, zx::KeyCode::P},
                                                        {zx::KeyCode::P, zx::KeyCode::BACK}};
  for (const auto& [open, close] : rounds) {
    events.keyPressed(open);
    EXPECT_TRUE(pause->isVisible()) << int(open);
    EXPECT_TRUE(game->isPaused());
    events.keyPressed(close);
    EXPECT_FALSE(pause->isVisible()) << int(close);
    EXPECT_FALSE(game->isPaused());
  }
  hud->setVisible(false);
  for (auto key : {zx::KeyCode::BACK, zx::KeyCode::P}) {
    events.keyPressed(key);
    EXPECT_FALSE(pause->isVisible()) << "no pause while the HUD is hidden (fly-in, run end)";
  }
}

}  // namespace
