// The HUD's flight controls against a real play field (copter and camera):
// hit boxes and release regions in both layouts, fading, the boost lock, the
// shoot tap, the tutorial relay and the pause button.
#include <gtest/gtest.h>

#include <algorithm>

#include "UiFixture.h"
#include "app/ProfileKeys.h"
#include "flight/Copter.h"
#include "flight/GameLayer.h"
#include "flight/MCamera.h"
#include "overlays/HUDLayer.h"
#include "overlays/PauseLayer.h"

namespace {

// Drives a HUD by calling its touch and key handlers directly, with no scene and no frames run,
// and reads the outcome from the copter's held flags, the camera's easing, the buttons' opacity
// and the game's tutorial timer. A hand-wired play field, HUD and pause panel stand behind each
// test. Tests that loop over cases call TearDown and SetUp themselves, so no flag, fade or timer
// leaks into the next case; where a surface is chosen, the canvas must be set before build,
// because the expected positions come from the visible origin and size.
class HudControlsTest : public UiFixture {
 protected:
  // The layout is stored in the profile before the HUD is created, so the HUD starts out with it.
  // This must stay a void function, because a failing ASSERT macro returns from it without a
  // value.
  void build(int inputLayout) {
    profile::set(profile::INPUT, inputLayout);
    game = GameLayer::create();
    hud = HUDLayer::create();
    pause = PauseLayer::create();
    pause->setVisible(false);
    hud->gameLayer = game.get();
    hud->pauseLayer = pause.get();
    pause->gameLayer = game.get();
    ASSERT_NE(game->copter, nullptr);
    ASSERT_NE(game->camera, nullptr);
  }
  // The HUD and the pause panel hold pointers to the game, so they go before it, and all three go
  // before the base fixture is torn down. Looping tests also call this before their first build,
  // when the pointers are still empty.
  void TearDown() override {
    hud.reset();
    pause.reset();
    game.reset();
    UiFixture::TearDown();
  }
  // Returns whether the HUD took the touch, which is not the same as whether it acted on it: a
  // shoot tap is recorded but still returns false.
  bool press(zx::Vec2 p) {
    zx::Touch t;
    t.location = p;
    return hud->onTouchBegan(t);
  }
  // The touch is a new one that carries nothing over from the press, so what a release clears is
  // judged by where it happens.
  void release(zx::Vec2 p) {
    zx::Touch t;
    t.location = p;
    hud->onTouchEnded(t);
  }
  // Valid only after build, which checks that the copter and the camera exist.
  Copter& copter() { return *game->copter; }
  MCamera& camera() { return *game->camera; }

  zx::Ptr<GameLayer> game;
  zx::Ptr<HUDLayer> hud;
  zx::Ptr<PauseLayer> pause;
};

struct Surface {
  float w, h;
};
// 16:9 (no margin), 21:9 (the canvas is cropped top and bottom) and 4:3
// (cropped left and right), so every position must honour the visible origin.
constexpr Surface kSurfaces[] = {{1920, 1080}, {2520, 1080}, {1440, 1080}};

TEST_F(HudControlsTest, ButtonsSitInTheCornersOfTheirLayout) {
  for (const Surface& s : kSurfaces) {
    for (int layout : {0, 1, 2}) {
      SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " INPUT " << layout);
      TearDown();
      SetUp();
      setUpCanvas(s.w, s.h);
      build(layout);
      const zx::Vec2 o = zx::Director::getInstance().getVisibleOrigin();
      const zx::Size v = zx::Director::getInstance().getVisibleSize();
      // Both centres are measured from the visible area. With 2560 visible units across they stand
      // 2560 - 240 = 2320 apart, and a narrower view brings them closer together.
      const zx::Vec2 right(o.x + v.width - 120, o.y + 100), left(o.x + 120, o.y + 100);
      // Only layout 0 has climb on the right; layouts 1 and 2 share the mirrored placing.
      EXPECT_EQ(hud->upButton->getPosition(), layout == 0 ? right : left);
      EXPECT_EQ(hud->downButton->getPosition(), layout == 0 ? left : right);
      EXPECT_TRUE(hud->downButton->isFlippedY());
      EXPECT_EQ(hud->pauseButton->getPosition(), zx::Vec2(o.x + v.width - 132, o.y + v.height - 132));
      // The counters sit at nine tenths of the height unless their box would
      // then reach past the top edge and cut the digits off.
      for (const zx::Node* label :
           {static_cast<zx::Node*>(hud->distanceLabel.get()), static_cast<zx::Node*>(hud->coinLabel.get())}) {
        const zx::Rect box = label->getBoundingBox();
        EXPECT_LE(box.getMaxY(), o.y + v.height + 0.01f);
        EXPECT_GE(box.getMinX(), o.x);
        EXPECT_LE(box.getMaxX(), hud->pauseButton->getPositionX());
        // With a visible height of 1440 the usual bottom is 1296, which leaves 144 units above it.
        // A box 160 high would not fit there, so it would sit at 1440 - 160 = 1280 instead.
        EXPECT_NEAR(box.getMinY(), std::min(o.y + 0.9f * v.height, o.y + v.height - box.size.height), 0.01f);
      }
      // The distance's plate inset from the edge by a fiftieth of the screen
      // height, the figure inside it.
      EXPECT_NEAR(hud->distancePlate->covered().getMinX(), o.x + v.height / 50, 0.01f);
      EXPECT_GT(hud->distanceLabel->getPositionX(), hud->distancePlate->covered().getMinX());
    }
  }
}

// The box reaches 120 units sideways and 100 up and down from the button's centre. Those are also
// the centre's distances from the screen's edges, so the box runs right into the corner.
TEST_F(HudControlsTest, HitBoxesIncludeTheirEdges) {
  struct Case {
    const char* what;
    zx::Vec2 fromUpCentre;
    bool taken;
  } cases[] = {
      {"centre", {0, 0}, true},
      {"top-right corner", {120, 100}, true},
      {"bottom-left corner", {-120, -100}, true},
      {"just right of the box", {120.5f, 0}, false},
      {"just above the box", {0, 100.5f}, false},
  };
  for (const Surface& s : kSurfaces) {
    for (int layout : {0, 1}) {
      TearDown();
      SetUp();
      setUpCanvas(s.w, s.h);
      build(layout);
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " INPUT " << layout << " " << c.what);
        // Each case starts with neither flag held, since a held direction would keep the other
        // button from setting its own.
        copter().climbHeld = copter().diveHeld = false;
        EXPECT_EQ(press(hud->upButton->getPosition() + c.fromUpCentre), c.taken);
        EXPECT_EQ(copter().climbHeld, c.taken);
        // The climb has to end here, or the press on the down button below would be taken without
        // starting a dive.
        copter().climbHeld = false;
        EXPECT_EQ(press(hud->downButton->getPosition() + c.fromUpCentre), c.taken);
        EXPECT_EQ(copter().diveHeld, c.taken);
      }
    }
  }
}

TEST_F(HudControlsTest, PressesSetOneFlagAndTheCameraEasing) {
  build(0);
  EXPECT_TRUE(press(hud->upButton->getPosition()));
  EXPECT_TRUE(copter().climbHeld);
  EXPECT_TRUE(camera().easing);
  EXPECT_FLOAT_EQ(camera().easeLimit, -0.1f);
  // The other button while climbing changes nothing but is still taken and fades.
  EXPECT_TRUE(press(hud->downButton->getPosition()));
  EXPECT_FALSE(copter().diveHeld);
  EXPECT_FLOAT_EQ(camera().easeLimit, -0.1f);
  // Each taken press costs both buttons 5 of their opacity, even one that changes no flag: 255 - 2
  // * 5 = 245.
  EXPECT_EQ(hud->upButton->getOpacity(), 245);
  EXPECT_EQ(hud->downButton->getOpacity(), 245);
}

TEST_F(HudControlsTest, ReleaseRegionsPerLayout) {
  struct Case {
    const char* what;
    int layout;
    int where;  // 0 up button, 1 down button, 2 bottom centre, 3 screen centre
    bool climbCleared, diveCleared;
  } cases[] = {
      // Layout 0: the dive region is the whole bottom strip, up button included.
      {"0: up button", 0, 0, true, true},
      {"0: down button", 0, 1, false, true},
      {"0: bottom centre", 0, 2, false, true},
      {"0: slid off to the middle", 0, 3, false, false},
      // Layout 1: the dive region only reaches from the down button rightwards.
      {"1: up button", 1, 0, true, false},
      {"1: down button", 1, 1, false, true},
      {"1: bottom centre", 1, 2, false, false},
      {"1: slid off to the middle", 1, 3, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    setUpCanvas(2520, 1080);
    build(c.layout);
    const zx::Vec2 o = zx::Director::getInstance().getVisibleOrigin();
    const zx::Size v = zx::Director::getInstance().getVisibleSize();
    // The order must match the numbers in the cases' where field, which indexes this array.
    const zx::Vec2 points[] = {hud->upButton->getPosition(), hud->downButton->getPosition(),
                               zx::Vec2(o.x + v.width / 2, o.y + 10),
                               zx::Vec2(o.x + v.width / 2, o.y + v.height / 2)};
    // Both flags are set by hand because presses cannot hold both at once. One release then shows
    // which of the two regions cover the point.
    copter().climbHeld = copter().diveHeld = true;
    camera().easing = true;
    release(points[c.where]);
    EXPECT_EQ(!copter().climbHeld, c.climbCleared);
    EXPECT_EQ(!copter().diveHeld, c.diveCleared);
    // Clearing either flag ends the easing, even if the other is still held: a release at the
    // bottom centre in layout 0 leaves the climb on but stops the camera. A release in neither
    // region leaves it running.
    EXPECT_EQ(camera().easing, !(c.climbCleared || c.diveCleared));
  }
}

TEST_F(HudControlsTest, ButtonsFadeOutAfter51Presses) {
  build(0);
  for (int i = 0; i < 50; ++i) {
    press(hud->upButton->getPosition());
    release(hud->upButton->getPosition());
  }
  // 50 presses at 5 each leave 255 - 250 = 5. The releases cost nothing, and both buttons fade
  // although only one was pressed.
  EXPECT_EQ(hud->upButton->getOpacity(), 5);
  EXPECT_EQ(hud->downButton->getOpacity(), 5);
  // The 51st press uses up the last 5, and the one after it must not go below 0.
  press(hud->downButton->getPosition());
  EXPECT_EQ(hud->upButton->getOpacity(), 0);
  EXPECT_EQ(hud->downButton->getOpacity(), 0);
  press(hud->downButton->getPosition());
  EXPECT_EQ(hud->downButton->getOpacity(), 0) << "stays at 0";
  hud->restoreFlightButtons();
  EXPECT_EQ(hud->upButton->getOpacity(), 255);
}

TEST_F(HudControlsTest, BoostLocksTheFlightButtonsButNotPause) {
  build(0);
  hud->controlsLocked = true;
  EXPECT_FALSE(press(hud->upButton->getPosition()));
  EXPECT_FALSE(copter().climbHeld);
  // A press refused by the lock is not taken and so does not fade the buttons, unlike one ignored
  // because the copter is already climbing.
  EXPECT_EQ(hud->upButton->getOpacity(), 255);
  // The pause region runs from the button's left edge to the screen's top-right corner.
  EXPECT_TRUE(press(zx::Vec2(hud->pauseButton->getPositionX() + 10, 1440 - 60)));
  EXPECT_TRUE(pause->isVisible());
  EXPECT_TRUE(game->isPaused());
}

TEST_F(HudControlsTest, ShootTapIsRecordedButNotTaken) {
  for (const Surface& s : kSurfaces) {
    SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
    TearDown();
    SetUp();
    setUpCanvas(s.w, s.h);
    build(0);
    const zx::Vec2 o = zx::Director::getInstance().getVisibleOrigin();
    const zx::Size v = zx::Director::getInstance().getVisibleSize();
    EXPECT_FALSE(press(zx::Vec2(o.x + v.width / 2, o.y + 100)));
    EXPECT_FALSE(hud->shootRequested) << "no shot available";
    hud->setBulletButton();
    EXPECT_EQ(hud->shootButton->getPosition(), zx::Vec2(o.x + v.width / 2, o.y + 154));
    EXPECT_EQ(hud->shootButton->getOpacity(), 127);
    EXPECT_FALSE(press(hud->shootButton->getPosition()));
    EXPECT_TRUE(hud->shootRequested);
    // The request stays set until something clears it, so it is reset by hand before the taps that
    // must miss.
    hud->shootRequested = false;
    // A tap exactly 160 units from the centre is already outside, whereas the flight buttons'
    // edges count as hits.
    EXPECT_FALSE(press(hud->shootButton->getPosition() + zx::Vec2(160, 0)));
    EXPECT_FALSE(hud->shootRequested) << "the region's sides are open";
    // 4 * 140 + 1 = 561 units above the bottom edge is too high for the region.
    EXPECT_FALSE(press(zx::Vec2(o.x + v.width / 2, o.y + 4 * 140 + 1)));
    EXPECT_FALSE(hud->shootRequested);
    // Leaves a shot pending, to show that removing the button also drops a request not yet carried
    // out.
    press(hud->shootButton->getPosition());
    hud->removeBulletButton();
    EXPECT_FALSE(hud->shootRequested);
    EXPECT_FALSE(hud->shootEnabled);
    EXPECT_EQ(hud->shootButton, nullptr);
  }
}

// Space (a pad's A) fires exactly when a tap on the shoot button would: only
// while the button shows, not while paused, and it resumes a tutorial step
// that waits for the shot.
TEST_F(HudControlsTest, SpaceShootsOnlyWhileTheShootButtonShows) {
  build(0);
  hud->setVisible(true);
  hud->onKeyPressed(zx::KeyCode::SPACE);
  EXPECT_FALSE(hud->shootRequested) << "no shot available";
  hud->setBulletButton();
  hud->onKeyPressed(zx::KeyCode::SPACE);
  EXPECT_TRUE(hud->shootRequested);
  hud->shootRequested = false;
  pause->setVisible(true);
  hud->onKeyPressed(zx::KeyCode::SPACE);
  EXPECT_FALSE(hud->shootRequested) << "no shot while paused";
  pause->setVisible(false);
  hud->setVisible(false);
  hud->onKeyPressed(zx::KeyCode::SPACE);
  EXPECT_FALSE(hud->shootRequested) << "no shot while the HUD is hidden";
  hud->setVisible(true);
  // With the tutorial waiting for a shot, the same key press must both request the shot and
  // schedule the tutorial timer, which is how resuming shows here.
  game->tutorialMode = game->awaitingInput = true;
  game->expectedInput = "shoot";
  hud->onKeyPressed(zx::KeyCode::SPACE);
  EXPECT_TRUE(hud->shootRequested);
  EXPECT_TRUE(game->isScheduled(GameLayer::kTutorialTimer));
  hud->removeBulletButton();
  hud->shootRequested = false;
  hud->onKeyPressed(zx::KeyCode::SPACE);
  EXPECT_FALSE(hud->shootRequested) << "the button is gone";
}

// A touch resumes the tutorial if it lands on the control named by the expected word, or anywhere
// for "any". A word that names no control, such as "other", is not met by a touch in the middle.
TEST_F(HudControlsTest, TutorialResumesOnlyOnTheAwaitedTouch) {
  struct Case {
    const char* expected;
    int where;  // 0 up, 1 down, 2 shoot button, 3 screen centre
    bool resumes;
  } cases[] = {
      {"down", 0, false},  {"down", 1, true}, {"up", 0, true},     {"shoot", 2, true},
      {"shoot", 0, false}, {"any", 3, true},  {"other", 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.expected << " at " << c.where);
    TearDown();
    SetUp();
    build(0);
    // The shoot button is shown in every case, because its position is read for the points below
    // even when another point is pressed.
    hud->setBulletButton();
    game->tutorialMode = game->awaitingInput = true;
    game->expectedInput = c.expected;
    const zx::Vec2 points[] = {hud->upButton->getPosition(), hud->downButton->getPosition(),
                               hud->shootButton->getPosition(), zx::Vec2(1280, 720)};
    press(points[c.where]);
    EXPECT_EQ(game->isScheduled(GameLayer::kTutorialTimer), c.resumes);
    if (c.where == 0) {
      EXPECT_TRUE(copter().climbHeld) << "the press still flies";
    }
  }
}

TEST_F(HudControlsTest, UpdateValuesShowsTheMetresAndCountsTheFlightTime) {
  build(0);
  hud->updateValues(60, 7, 0.5f);
  EXPECT_EQ(hud->distance, 60);
  EXPECT_EQ(hud->distanceLabel->getString(), "60m");
  EXPECT_EQ(hud->coinLabel->getString(), "7");
  // The distance is replaced, so it may fall back to 0, while the time adds up over the calls: 0.5
  // + 0.25 = 0.75.
  hud->updateValues(0, 7, 0.25f);
  EXPECT_EQ(hud->distance, 0);
  EXPECT_FLOAT_EQ(hud->flightTime, 0.75f);
}

TEST_F(HudControlsTest, HiddenHudTakesNoTouch) {
  build(0);
  hud->setVisible(false);
  EXPECT_FALSE(press(hud->upButton->getPosition()));
  EXPECT_FALSE(copter().climbHeld);
}

}  // namespace
