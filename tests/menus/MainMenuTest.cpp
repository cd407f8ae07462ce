// The main menu: the triangle of buttons, which button wins where two boxes
// meet, press-slide-release, what each button opens, and the one-time sign-in.
#include <gtest/gtest.h>

#include "../overlays/UiFixture.h"
#include "app/ProfileKeys.h"
#include "app/SceneRegistry.h"
#include "autopilot/DemoRun.h"
#include "engine/Transition.h"
#include "menus/MainMenuScene.h"

namespace {

using B = MainMenuScene::Button;

// Each test sets the profile and services values it depends on, calls show() to build and run the
// menu, sends touches or keys through the director's dispatcher, then compares button state,
// queued scene, profile and recorded service calls. Loops whose cases change the profile call
// TearDown() and SetUp() at the top of every case, so nothing one case stored or opened reaches
// the next.
class MainMenuTest : public UiFixture {
 protected:
  // Relies on the menu being the scene's first child. The pointer handed back does not own the
  // menu: the running scene keeps it alive, so it must not be used after a director reset or
  // TearDown().
  MainMenuScene* show() {
    auto scene = MainMenuScene::createScene();
    zx::Director::getInstance().runWithScene(scene);
    return static_cast<MainMenuScene*>(scene->getChildren().front().get());
  }
  // Both events carry touch id 1, so the menu sees one finger. No move is sent between them: the
  // release point alone tells where the finger went.
  void touch(zx::Vec2 down, zx::Vec2 up) {
    auto& events = zx::Director::getInstance().getEventDispatcher();
    events.touchBegan(1, down);
    events.touchEnded(1, up);
  }
};

TEST_F(MainMenuTest, ButtonsFormATriangleAboveThePlayButton) {
  MainMenuScene* menu = show();
  // Neighbouring centres lie one button size apart, so boxes of 220 x 220 meet at their corners
  // without overlapping: store stands at (1060, 440), achievements at (840, 660).
  const float bw = 220, bh = 220, cx = 1280;
  // Indexed by the Button value in the loop below, so the rows must stay in the order of that
  // enum.
  const zx::Vec2 expected[] = {
      {cx, bh},               // play
      {cx, 3 * bh},           // credits
      {cx - bw, 2 * bh},      // store
      {cx + bw, 2 * bh},      // settings
      {cx - 2 * bw, 3 * bh},  // achievements
      {cx + 2 * bw, 3 * bh},  // stats
      {cx + 2 * bw, bh},      // daily, beside play
  };
  for (int b = 0; b < B::BUTTON_COUNT; ++b) {
    // The stored centre and the sprite's position are checked apart: other tests aim their touches
    // at the centres, while the player sees the sprites.
    EXPECT_EQ(menu->centres[b], expected[b]) << b;
    EXPECT_EQ(menu->buttons[b]->getPosition(), expected[b]) << b;
  }
  // Works out at 880, with the top row of buttons ending at 660 + 110 = 770.
  EXPECT_EQ(menu->title2->getPositionY(), 0.75f * 1440 - 200);
}

TEST_F(MainMenuTest, TitleStaysClearOfTheButtonsOnShortScreens) {
  struct Case {
    float w, h;
    bool asDesigned;  // enough height: the title keeps its own place and size
  } cases[] = {{1920, 1080, true}, {1440, 1080, true}, {2520, 1080, false}, {3200, 1080, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    setUpCanvas(c.w, c.h);
    MainMenuScene* menu = show();
    const zx::Vec2 o = zx::Director::getInstance().getVisibleOrigin();
    const zx::Size v = zx::Director::getInstance().getVisibleSize();
    // Credits stands in the top row, and 110 is half a button's height, so this is the upper edge
    // of the whole triangle.
    const float rowTop = menu->centres[B::CREDITS].y + 110;
    // On the wide, low canvases the title may move and shrink, so its exact place and size are
    // fixed only for the others; the checks further down hold for every shape.
    if (c.asDesigned) {
      EXPECT_EQ(menu->title1->getPositionY(), o.y + 0.75f * v.height);
      EXPECT_EQ(menu->title1->getScale(), 1.0f);
    }
    EXPECT_GE(menu->title2->getBoundingBox().getMinY(), rowTop - 0.01f) << "second word under the buttons";
    EXPECT_LE(menu->title1->getBoundingBox().getMaxY(), o.y + v.height + 0.01f) << "first word off the top";
    // The gap between the words shrinks with the title: 200 at full size, 160 at a scale of 0.8.
    EXPECT_NEAR(menu->title1->getPositionY() - menu->title2->getPositionY(), 200 * menu->title1->getScale(),
                0.01f);
  }
}

// Each tested point is the single corner two boxes share. Play covers x 1170 to 1390 and y 110 to
// 330, store x 950 to 1170 and y 330 to 550, so both hold (1170, 330). Edges count as inside, and
// the button with the lower enum value wins.
TEST_F(MainMenuTest, SharedCornersGoToTheEarlierButton) {
  MainMenuScene* menu = show();
  const float bw = 220, bh = 220, cx = 1280;
  struct Case {
    zx::Vec2 p;
    B winner;
  } cases[] = {
      {{cx - bw / 2, 1.5f * bh}, B::PLAY},         // play / store
      {{cx + bw / 2, 1.5f * bh}, B::PLAY},         // play / settings
      {{cx - bw / 2, 2.5f * bh}, B::CREDITS},      // credits / store
      {{cx + bw / 2, 2.5f * bh}, B::CREDITS},      // credits / settings
      {{cx - 1.5f * bw, 2.5f * bh}, B::STORE},     // store / achievements
      {{cx + 1.5f * bw, 2.5f * bh}, B::SETTINGS},  // settings / stats
      {{cx, 5 * bh}, B::BUTTON_COUNT},             // open sky
  };
  for (const Case& c : cases) {
    // Only the location is filled in and buttonAt is asked directly, so no press, click or scene
    // change comes into it. BUTTON_COUNT is the answer for no button.
    zx::Touch t;
    t.location = c.p;
    EXPECT_EQ(menu->buttonAt(t), c.winner) << c.p.x << "," << c.p.y;
  }
}

TEST_F(MainMenuTest, PressScalesAndClicksAndTheReleaseDecides) {
  MainMenuScene* menu = show();
  auto& events = zx::Director::getInstance().getEventDispatcher();
  events.touchBegan(1, menu->centres[B::STORE]);
  EXPECT_EQ(menu->buttons[B::STORE]->getScale(), 1.25f);
  EXPECT_EQ(clicks(), 1);
  events.touchEnded(1, zx::Vec2(1280, 1400));  // slid off into the sky
  EXPECT_EQ(menu->buttons[B::STORE]->getScale(), 1.0f);
  // The pending scene being the running one means that nothing was queued by the release in the
  // sky.
  EXPECT_EQ(zx::Director::getInstance().getCurrentOrPendingScene(),
            zx::Director::getInstance().getRunningScene());

  // A touch that starts in the sky is still taken, and lifting over a button opens it.
  touch(zx::Vec2(1280, 1400), menu->centres[B::SETTINGS]);
  // The one click counted is still that of the press on the store: lifting over settings opens it
  // without a second.
  EXPECT_EQ(clicks(), 1) << "no click for a press on no button";
  EXPECT_EQ(zx::Director::getInstance().getCurrentOrPendingScene()->getMainLayerName(), "Settings");
}

TEST_F(MainMenuTest, EachButtonOpensItsScreen) {
  struct Case {
    B button;
    bool signedIn;
    const char* scene;  // main layer of the next scene, "" for none
    bool slides;
    int signIns, achievementViews;
  } cases[] = {
      {B::PLAY, false, "GameLayer", false, 0, 0}, {B::CREDITS, false, "Credits", true, 0, 0},
      {B::STORE, false, "Store", true, 0, 0},     {B::SETTINGS, false, "Settings", true, 0, 0},
      {B::STATS, false, "Stats", true, 0, 0},     {B::ACHIEVEMENTS, true, "", false, 0, 1},
      {B::ACHIEVEMENTS, false, "", false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    TearDown();
    SetUp();
    // With the first-start attempt marked as used, signInCalls counts only what the button itself
    // asks for.
    profile::set(profile::FIRSTGS, false);
    profile::set(profile::TUTORIALCOMPLETED, true);
    services.signedIn = c.signedIn;
    MainMenuScene* menu = show();
    touch(menu->centres[c.button], menu->centres[c.button]);
    auto& d = zx::Director::getInstance();
    // Read after the touch, yet still the menu: a new scene is only queued until a frame runs,
    // which is why the next scene's name is compared before frames(1).
    zx::Scene* before = d.getRunningScene();
    const std::string next =
        d.getCurrentOrPendingScene() == before ? "" : d.getCurrentOrPendingScene()->getMainLayerName();
    EXPECT_EQ(next, c.scene);
    frames(1);
    // The frame just run made the queued scene the running one; a sliding change shows up there as
    // a TransitionScene wrapped round the target.
    EXPECT_EQ(dynamic_cast<zx::TransitionScene*>(d.getRunningScene()) != nullptr, c.slides);
    // The achievements button has two outcomes: signed in, it shows the list; signed out, it asks
    // for a sign-in and shows no list.
    EXPECT_EQ(services.signInCalls, c.signIns);
    EXPECT_EQ(services.showAchievementsCalls, c.achievementViews);
    if (c.button == B::PLAY) {
      EXPECT_EQ(services.screens.back(), "Game Layer");
    }
  }
}

// Only the cases with neither key written make an attempt. All five end with SCNUM at 2 and
// FIRSTGS false, so the one chance is spent even where no sign-in was asked for.
TEST_F(MainMenuTest, FirstStartSignInIsTriedOnce) {
  struct Case {
    const char* what;
    int scnum;         // -1: never written
    int gameServices;  // -1: never written, else 0/1
    bool alreadySignedIn;
    bool signInWorks;
    int signIns;
    bool gameServicesAfter;
  } cases[] = {
      {"fresh install, sign-in fails", -1, -1, false, false, 1, false},
      {"fresh install, sign-in works", -1, -1, false, true, 1, true},
      {"already signed in", 1, 1, true, false, 0, true},
      {"splash never set SCNUM back to 1", 2, 1, false, true, 0, false},
      {"player turned services down", 1, 0, false, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // A value of -1 leaves the key unwritten, so the menu reads the profile's default as on a
    // fresh install.
    if (c.scnum >= 0) profile::set(profile::SCNUM, c.scnum);
    if (c.gameServices >= 0) profile::set(profile::GAMESERVICES, c.gameServices == 1);
    services.signedIn = c.alreadySignedIn;
    services.signInSucceeds = c.signInWorks;
    MainMenuScene* menu = show();
    EXPECT_TRUE(menu->firstStart);
    frames(3);
    EXPECT_EQ(services.signInCalls, c.signIns);
    // The stored setting follows the outcome: a failed attempt leaves it false, and the case with
    // SCNUM at 2 loses its stored 1 without any attempt.
    EXPECT_EQ(profile::get(profile::GAMESERVICES), c.gameServicesAfter);
    EXPECT_EQ(profile::get(profile::SCNUM), 2);
    EXPECT_FALSE(profile::get(profile::FIRSTGS));

    // The next visit makes no attempt, even with SCNUM back at 1 from a splash.
    profile::set(profile::SCNUM, 1);
    // Signed out again, so that being signed in already cannot be the reason for no new attempt.
    services.signedIn = false;
    // Drops the first menu but keeps the profile, which is what carries the spent attempt to the
    // second visit. SetUp() is not called here, so the count below still includes the first visit.
    zx::Director::getInstance().reset();
    show();
    frames(3);
    EXPECT_EQ(services.signInCalls, c.signIns);
    EXPECT_EQ(profile::get(profile::SCNUM), 1);
  }
}

TEST_F(MainMenuTest, ATouchOnAButtonBeforeTheFirstFrameSkipsTheSignIn) {
  MainMenuScene* menu = show();
  auto& events = zx::Director::getInstance().getEventDispatcher();
  // The finger is not lifted: a release here would ask for a sign-in through the button itself and
  // blur the count.
  events.touchBegan(1, menu->centres[B::ACHIEVEMENTS]);
  frames(2);
  EXPECT_EQ(services.signInCalls, 0);
  EXPECT_TRUE(profile::get(profile::FIRSTGS)) << "still to try on a later visit";
}

// Left alone for half a minute, the menu opens the registry's "demo"; any
// touch or key starts the half minute again.
TEST_F(MainMenuTest, HalfAMinuteWithoutInputOpensTheDemo) {
  // Replaces the registry's entry with an empty named scene while the test runs. The destructor
  // puts the real demo back, also when an assertion leaves the test early, so later tests in the
  // process find it.
  struct StubDemo {
    StubDemo() {
      SceneRegistry::add("demo", [] {
        auto scene = zx::Scene::create();
        scene->setMainLayerName("Demo");
        return scene;
      });
    }
    ~StubDemo() {
      SceneRegistry::add("demo", [] { return autopilot::DemoScene::create(); });
    }
  } stub;
  enum class Input { NONE, TOUCH, KEY };
  const struct Case {
    const char* what;
    Input at20s;
  } cases[] = {{"untouched", Input::NONE}, {"a touch on the sky", Input::TOUCH}, {"a key", Input::KEY}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    profile::set(profile::FIRSTGS, false);
    show();
    auto& d = zx::Director::getInstance();
    if (c.at20s != Input::NONE) {
      // Sixty frames make a second. With input at 20 s, the check after 29 more comes 49 s after
      // opening, which passes only if the input restarted the count.
      frames(20 * 60);
      if (c.at20s == Input::TOUCH) touch(zx::Vec2(1280, 1400), zx::Vec2(1280, 1400));
      if (c.at20s == Input::KEY) {
        // The first arrow only shows the focus: it opens nothing.
        d.getEventDispatcher().keyPressed(zx::KeyCode::RIGHT_ARROW);
        d.getEventDispatcher().keyReleased(zx::KeyCode::RIGHT_ARROW);
      }
    }
    frames(29 * 60);
    EXPECT_EQ(d.getCurrentOrPendingScene()->getMainLayerName(), "MainMenuScene") << "29 s: still the menu";
    // One more second completes the 30 counted from the last input, or from opening in the
    // untouched case.
    frames(60);
    EXPECT_EQ(d.getCurrentOrPendingScene()->getMainLayerName(), "Demo") << "30 s: the demo";
  }
}

}  // namespace
