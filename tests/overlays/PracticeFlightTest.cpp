// The practice flight in the real play scene with a fresh profile: the fixed
// course, the dialogs that freeze it until their touch or key, the respawn
// after every crash (never the results panel), the low-air-pressure zone, the
// practice shot given back when a respawn asks for it again, and the end at
// ten widths that saves completion once and hands over to the story intro.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "UiFixture.h"
#include "app/ProfileKeys.h"
#include "engine/Director.h"
#include "engine/Format.h"
#include "engine/Label.h"
#include "flight/Copter.h"
#include "flight/GameLayer.h"
#include "obstacles/BaseRock.h"
#include "obstacles/BodySprite.h"
#include "obstacles/GravityRock.h"
#include "obstacles/ObjectPool.h"
#include "overlays/GameOverLayer.h"
#include "overlays/HUDLayer.h"
#include "overlays/ParentScene.h"
#include "tests/support/FindGameLayer.h"
#include "tutorial/DialogLayout.h"
#include "tutorial/TutorialCourse.h"

namespace {

// Each rule at and just inside its boundary, on the course as laid out on
// 16:9 and taller: (copter x in W, y in H, a live shot) -> rule, step, point.
struct RespawnRow {
  float c, y;
  bool liveShot;
  const char* rule;
  int step;
  float x, py;
};

TEST(PracticeRespawn, EachRuleAtItsBoundaryGivesItsStepAndPoint) {
  const practice::Course course = practice::practiceCourse();
  const RespawnRow rows[] = {
      {1.0f, 1.5f, false, "firstRock", 0, 0.5f, 1.4f},
      {1.69f, 1.5f, true, "firstRock", 0, 1.19f, 1.4f},
      {1.7f, 1.5f, false, "secondRock", 1, 1.2f, 1.65f},
      {2.49f, 1.5f, false, "secondRock", 1, 1.99f, 1.65f},
      {2.5f, 1.5f, false, "shootSection", 3, 1.8f, 1.55f},
      {3.94f, 1.5f, true, "shootSection", 3, 3.24f, 1.55f},
      {3.95f, 1.5f, true, "liveShot", 4, 3.4f, 1.5f},
      {4.79f, 1.5f, true, "liveShot", 4, 3.4f, 1.5f},
      {3.95f, 1.5f, false, "climb", -1, 5.05f, 2.5f},  // no shot, or one that hit
      {4.8f, 1.5f, true, "climb", -1, 5.05f, 2.5f},
      {7.39f, 4.5f, false, "climb", -1, 5.05f, 2.5f},  // in the zone, before 7.4 W
      {7.4f, 4.0f, false, "lowAirPressure", 6, 6.2f, 3.3f},
      {9.0f, 4.3f, true, "lowAirPressure", 6, 6.2f, 3.3f},
      {7.4f, 3.99f, false, "inPlace", -1, 7.4f, 3.99f},
  };
  for (const RespawnRow& r : rows) {
    const practice::Respawn got = practice::respawnFor(course, r.c, r.y, r.liveShot);
    SCOPED_TRACE(std::to_string(r.c) + " W, " + std::to_string(r.y) + " H");
    EXPECT_STREQ(got.rule, r.rule);
    EXPECT_EQ(got.dialogStep, r.step);
    EXPECT_NEAR(got.x, r.x, 1e-4);
    EXPECT_NEAR(got.y, r.py, 1e-4);
  }
}

TEST(PracticeCourseLayout, ShortScreensOpenTheStackedPassagesTallScreensKeepTheLayout) {
  const practice::Course tall = practice::practiceCourse(1440, 288, 264);
  EXPECT_FLOAT_EQ(tall.y[2], 2.1f);
  EXPECT_FLOAT_EQ(tall.y[17], 2.6f);
  // 21:9 at 2560 wide: 1097 high; a passage of a rock plus 1.25 copters.
  const practice::Course wide = practice::practiceCourse(1097, 288, 264);
  EXPECT_NEAR((wide.y[2] - wide.y[1]) * 1097, 288 + 330, 0.5);
  EXPECT_NEAR((wide.y[17] - wide.y[2]) * 1097, 288 + 330, 0.5);
  EXPECT_FLOAT_EQ(wide.y[1], 1.65f);
}

class PracticeFlight : public UiFixture {
 protected:
  bool useRealArt() const override { return true; }

  // The device surface; the canvas, folders and sheets are the ones the game
  // picks for it.
  virtual std::pair<int, int> surface() const { return {1920, 1080}; }
  // The settings' button layout: 1 swaps the up and down buttons.
  virtual int inputLayout() const { return 0; }

  void SetUp() override {
    UiFixture::SetUp();
    const auto [w, h] = surface();
    const ResolutionClass rc = pickResolutionClass(w, h);
    auto& d = zx::Director::getInstance();
    d.reset();
    d.setFrameSize(float(w), float(h));
    d.setDesignResolutionSize(rc.designWidth, rc.designHeight, zx::ResolutionPolicy::NO_BORDER);
    zx::SpriteFrameCache::getInstance().removeAll();
    zx::FileUtils::getInstance().setSearchPaths(rc.searchPaths);
    for (const std::string& sheet : rc.sheets)
      zx::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    if (inputLayout() != 0) profile::set(profile::INPUT, inputLayout());
    d.runWithScene(ParentScene::createScene());
    d.drawFrame(kDt, false);
    game = zxtest::findGameLayer(d.getRunningScene());
    ASSERT_NE(game, nullptr);
    hud = dynamic_cast<HUDLayer*>(game->hudLayer);
    ASSERT_NE(hud, nullptr);
    // The course is laid out in 20 m widths and lane heights.
    W = game->playField.reference.width;
    H = game->playField.size.height;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) zx::Director::getInstance().drawFrame(kDt, false);
  }
  bool frozen() const { return !game->isScheduled(GameLayer::kTutorialTimer); }
  void touch(zx::Vec2 p) {
    zx::Touch t;
    t.location = p;
    if (hud->onTouchBegan(t)) hud->onTouchEnded(t);
  }
  // Flies on, answering nothing, until a dialog freezes the flight.
  bool flyToDialog(int maxFrames = 900) {
    for (int i = 0; i < maxFrames && !frozen(); ++i) frames(1);
    return frozen();
  }
  void teleport(float xW, float yH) {
    const zx::Vec2 p(xW * W, yH * H);
    game->copter->sprite->setPosition(p);
    game->copter->position = p;
    game->copter->body->SetTransform(b2Vec2(p.x / game->ptm, p.y / game->ptm), 0);
    game->copter->body->SetLinearVelocity(b2Vec2(0, 0));
  }
  float copterX() const { return game->copter->sprite->getPositionX() / W; }
  // Gives the dialog on screen the touch it waits for.
  void answer(const std::string& expected) {
    if (expected == "up") touch(hud->upButton->getPosition());
    if (expected == "down") touch(hud->downButton->getPosition());
    if (expected == "shoot") hud->shootByKey();
    if (expected == "any") touch(zx::Vec2(0.5f * W, 0.5f * H));
    frames(1);
  }

  static constexpr float kDt = 1.0f / 60;
  GameLayer* game = nullptr;
  HUDLayer* hud = nullptr;
  float W = 0, H = 0;
};

TEST_F(PracticeFlight, DialogsFreezeUntilTheirOwnTouchOrKey) {
  ASSERT_TRUE(game->tutorialMode);
  EXPECT_FALSE(hud->pauseButton->isVisible());
  EXPECT_FALSE(hud->distanceLabel->isVisible());
  EXPECT_TRUE(hud->upButton->isVisible());

  ASSERT_TRUE(flyToDialog());
  EXPECT_EQ(game->dialogLabel->getString(), "Press Up");
  EXPECT_EQ(game->expectedInput, "up");
  EXPECT_NEAR(copterX(), 1.1f, 0.05f);  // 0.6 W before the first rock
  EXPECT_FALSE(game->dialogKeysLabel->getString().empty());
  const float at = copterX();
  touch(hud->downButton->getPosition());
  game->onKeyPressed(zx::KeyCode::RIGHT_ARROW);
  game->onKeyReleased(zx::KeyCode::RIGHT_ARROW);
  touch(hud->downButton->getPosition());
  frames(30);
  EXPECT_TRUE(frozen()) << "a touch or key other than up resumed the flight";
  EXPECT_FLOAT_EQ(copterX(), at);
  EXPECT_EQ(game->dialogLabel->getString(), "Press Up");

  touch(hud->upButton->getPosition());
  frames(2);
  EXPECT_FALSE(frozen());
  EXPECT_GT(copterX(), at);
  EXPECT_EQ(game->dialogLabel->getString(), "");

  // The second dialog is answered by its key as by its button (flown to over
  // the first rock).
  teleport(1.75f, 1.95f);
  ASSERT_TRUE(flyToDialog());
  EXPECT_EQ(game->dialogLabel->getString(), "Press Down");
  game->onKeyPressed(zx::KeyCode::UP_ARROW);
  game->onKeyReleased(zx::KeyCode::UP_ARROW);
  frames(5);
  EXPECT_TRUE(frozen());
  game->onKeyPressed(zx::KeyCode::RIGHT_ARROW);
  game->onKeyReleased(zx::KeyCode::RIGHT_ARROW);
  frames(2);
  EXPECT_FALSE(frozen());
}

// The practice flight steps the physics as a run does: a gravity field pulls
// the copter once in every step it is inside, and every step counts.
TEST_F(PracticeFlight, AGravityFieldPullsOnceEveryStepAsInARun) {
  ASSERT_TRUE(game->tutorialMode);
  profile::set(profile::GRCOLL, 0);
  auto* rock = dynamic_cast<GravityRock*>(ObjectPool::getInstance()->getResource(rocktype::GRAVITY));
  ASSERT_NE(rock, nullptr);
  const zx::Vec2 at = game->copter->sprite->getPosition();
  rock->setPosition(at.x, at.y);
  rock->body->SetEnabled(false);  // only its field: no crash
  frames(5);
  EXPECT_FALSE(frozen());
  EXPECT_EQ(profile::get(profile::GRCOLL), 5);
  rock->setPosition(-W, -H);
  ObjectPool::getInstance()->returnResource(rock, rocktype::GRAVITY);
}

// A real crash in every section of the course ends in a respawn, never in the
// results panel, and no run is counted.
TEST_F(PracticeFlight, ACrashInEverySectionRespawnsAndTheFlightGoesOn) {
  struct Crash {
    int rock;        // flown into from just before it; -1: the zone
    bool liveShot;   // the practice shot flies, not yet hit
    bool fromAbove;  // dived onto it instead
    const char* rule;
  };
  const Crash crashes[] = {{0, false, false, "firstRock"},       {2, false, false, "secondRock"},
                           {3, false, false, "shootSection"},    {4, true, false, "liveShot"},
                           {5, false, false, "climb"},           {10, false, false, "climb"},
                           {-1, false, false, "lowAirPressure"}, {15, false, true, "inPlace"}};
  for (const Crash& k : crashes) {
    SCOPED_TRACE(k.rule);
    game->dialogStep = practice::kDialogCount;  // past every dialog
    if (k.liveShot) {
      // Fired high above the course, so that it is still flying at the crash.
      teleport(game->rockX[k.rock] - 0.3f, 6.0f);
      game->setBullet();
      frames(1);
    }
    if (k.fromAbove) {
      // Just over its top, a little past its centre.
      const float rockHalf = 0.5f * game->tutorialRocks[k.rock]->sprite->getContentSize().height / H;
      const float copterHalf = 0.5f * game->copter->sprite->getContentSize().height / H;
      teleport(game->rockX[k.rock] + 0.02f, game->rockY[k.rock] + rockHalf + copterHalf + 0.01f);
      game->copter->diveHeld = true;
    } else if (k.liveShot) {
      teleport(game->rockX[18] + 0.05f, game->rockY[k.rock]);  // past the rock below the shot's section
    } else if (k.rock >= 0) {
      teleport(game->rockX[k.rock] - 0.35f, game->rockY[k.rock]);
    } else {
      teleport(8.0f, 4.2f);
    }
    game->respawnRule.clear();
    for (int i = 0; i < 400 && game->respawnRule.empty(); ++i) {
      frames(1);
      if (frozen()) answer(game->expectedInput);  // the zone's dialog
    }
    game->copter->diveHeld = false;
    EXPECT_EQ(game->respawnRule, k.rule);
    EXPECT_EQ(game->copter->sprite->getName(), "");
    EXPECT_TRUE(game->copter->sprite->isVisible());
    EXPECT_TRUE(game->tutorialMode);
    EXPECT_FALSE(dynamic_cast<zx::Node*>(game->gameOverLayer)->isVisible());
    // And the flight goes on from there.
    const float from = copterX();
    for (int i = 0; i < 30; ++i) {
      frames(1);
      if (frozen()) answer(game->expectedInput);  // the section's dialog again
    }
    EXPECT_GT(copterX(), from + 0.05f);
    EXPECT_EQ(game->copter->sprite->getName(), "");
  }
  EXPECT_EQ(profile::get(profile::NOGAMES), 0);
  EXPECT_EQ(services.showFullscreen + services.showVideo + services.bannerShown, 0);
}

TEST_F(PracticeFlight, RocksAheadOfTheCrashComeBackThoseBehindStayDestroyed) {
  game->dialogStep = practice::kDialogCount;
  BaseRock* behind = game->tutorialRocks[1];  // 2.5 W
  BaseRock* ahead = game->tutorialRocks[18];  // 3.95 W
  behind->sprite->setName(marker::EXPLODE);
  ahead->sprite->setName(marker::EXPLODE);
  frames(1);
  ASSERT_FALSE(behind->sprite->isVisible());
  ASSERT_FALSE(ahead->sprite->isVisible());
  teleport(3.0f, 3.0f);
  game->copter->sprite->setName(marker::EXPLODE);
  for (int i = 0; i < 200 && game->respawnRule.empty(); ++i) frames(1);
  EXPECT_EQ(game->respawnRule, "shootSection");
  EXPECT_FALSE(behind->sprite->isVisible());
  EXPECT_TRUE(ahead->sprite->isVisible());
  EXPECT_TRUE(ahead->body->IsEnabled());
  EXPECT_NEAR(ahead->sprite->getPositionX(), 3.95f * W, 1);
}

// Back in the shoot section after the shot was used, the shoot dialog would
// wait for a shot that cannot come: the shot is given back and answers it.
TEST_F(PracticeFlight, ARespawnToTheShootDialogAfterTheShotGivesTheShotBack) {
  game->dialogStep = 3;
  game->tutorialPowerUp->setName(marker::POWERUP);
  ASSERT_TRUE(flyToDialog(5));
  EXPECT_EQ(game->dialogLabel->getString(), "Tap here down to Shoot");
  ASSERT_TRUE(hud->shootEnabled);
  hud->shootByKey();
  frames(2);
  EXPECT_FALSE(frozen());
  EXPECT_TRUE(game->bulletFired);
  EXPECT_FALSE(hud->shootEnabled);

  teleport(3.0f, 3.0f);
  game->copter->sprite->setName(marker::EXPLODE);
  for (int i = 0; i < 200 && game->respawnRule.empty(); ++i) frames(1);
  ASSERT_EQ(game->respawnRule, "shootSection");
  EXPECT_TRUE(hud->shootEnabled);
  EXPECT_FALSE(game->bulletFired);
  ASSERT_TRUE(flyToDialog(5));
  EXPECT_EQ(game->expectedInput, "shoot");
  hud->shootByKey();
  frames(2);
  EXPECT_FALSE(frozen());
  EXPECT_TRUE(game->bulletFired);
}

// The shoot dialog never shows without a shot ready, however the shot went:
// fired by a tap in the very frame before the dialog, or spent before a
// respawn that replays the dialogs up to it. The flight then goes on to the
// next dialog ("Press Up") instead of waiting for good.
TEST_F(PracticeFlight, TheShootDialogNeverShowsWithoutAShotReady) {
  struct Case {
    const char* name;
    bool tapBeforeTheDialog;  // else: the shot spent, then a crash before the power-up
  } cases[] = {{"a tap in the frame before the dialog", true}, {"a respawn to the first sections", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    game->dialogStep = 2;  // the first two dialogs answered
    teleport(3.0f, 1.55f);
    if (!c.tapBeforeTheDialog) {
      // The shot taken and fired, then a crash just before the second rock.
      ASSERT_TRUE(flyToDialog());
      answer(game->expectedInput);
      ASSERT_TRUE(flyToDialog());
      ASSERT_EQ(game->expectedInput, "shoot");
      answer("shoot");
      ASSERT_TRUE(game->bulletFired);
      teleport(game->rockX[2] - 0.35f, game->rockY[2]);
      game->respawnRule.clear();
      for (int i = 0; i < 400 && game->respawnRule.empty(); ++i) frames(1);
      ASSERT_EQ(game->respawnRule, "secondRock");
    }
    // Left to itself the copter would crash again and again: no rock is hit now.
    for (BaseRock* rock : game->tutorialRocks) rock->body->SetEnabled(false);
    bool shootDialogShown = false;
    std::string last;
    for (int i = 0; i < 1500 && game->dialogStep <= 4; ++i) {
      const bool collectedBefore = game->tutorialPowerUp->getName() == "collected";
      // A tap on the shoot button as soon as it shows, the frame before the dialog.
      if (c.tapBeforeTheDialog && collectedBefore && !game->bulletFired) hud->shootByKey();
      frames(1);
      if (game->dialogLabel->getString() == "Tap here down to Shoot") {
        shootDialogShown = true;
        if (!hud->shootEnabled) {
          ADD_FAILURE() << "the shoot dialog waits for a shot that is gone";
          break;
        }
      }
      if (frozen()) {
        last = game->expectedInput;
        answer(game->expectedInput);
      }
    }
    EXPECT_EQ(game->dialogStep, 5) << "the flight stopped short of \"Press Up\"";
    EXPECT_EQ(last, "up");
    EXPECT_EQ(shootDialogShown, !c.tapBeforeTheDialog) << "shown only with the shot given back";
  }
}

TEST_F(PracticeFlight, TheZoneExplodesThePlaneAfterSevenTenthsOfAWidthAndResetsBelowIt) {
  game->dialogStep = practice::kDialogCount;
  teleport(8.0f, 4.3f);
  frames(1);
  ASSERT_GT(game->warningStartX, 0);
  EXPECT_TRUE(game->warningSign->isVisible());
  EXPECT_LT(game->copter->climbLimit, game->copter->normalClimbLimit);
  const float start = game->warningStartX;
  float last = 0;
  for (int i = 0; i < 600 && game->copter->sprite->getName().empty(); ++i) {
    last = game->copter->sprite->getPositionX();
    frames(1);
  }
  ASSERT_EQ(game->copter->sprite->getName(), marker::EXPLODE);
  const float travel = game->copter->sprite->getPositionX() - start;
  EXPECT_GT(travel, 0.7f * W);
  EXPECT_LE(last - start, 0.7f * W) << "the frame before was already past the limit";
  EXPECT_EQ(game->warningStartX, 0);

  // Dipping below the zone ends the warning at once.
  for (int i = 0; i < 200 && game->respawnRule.empty(); ++i) frames(1);
  ASSERT_EQ(game->respawnRule, "lowAirPressure");
  EXPECT_EQ(game->dialogStep, 6);
  game->dialogStep = practice::kDialogCount;
  teleport(8.5f, 4.2f);
  frames(3);
  ASSERT_GT(game->warningStartX, 0);
  teleport(8.6f, 3.5f);
  frames(1);
  EXPECT_EQ(game->warningStartX, 0);
  EXPECT_FALSE(game->warningSign->isVisible());
  EXPECT_FLOAT_EQ(game->copter->climbLimit, game->copter->normalClimbLimit);
}

TEST_F(PracticeFlight, TheEndSavesCompletionOnceAndStartsTheIntro) {
  game->dialogStep = 7;
  teleport(9.3f, 2.5f);
  ASSERT_TRUE(flyToDialog(200));
  EXPECT_EQ(game->dialogLabel->getString(), "PRACTICE COMPLETED");
  EXPECT_GE(copterX(), 9.5f);
  EXPECT_FALSE(profile::get(profile::TUTORIALCOMPLETED));
  touch(zx::Vec2(0.5f * W, 0.5f * H));
  for (int i = 0; i < 200 && game->tutorialMode; ++i) frames(1);
  ASSERT_FALSE(game->tutorialMode);
  EXPECT_TRUE(profile::get(profile::TUTORIALCOMPLETED));
  EXPECT_FALSE(game->isScheduled(GameLayer::kTutorialTimer));
  EXPECT_EQ(game->tutorialRocks[0], nullptr);
  EXPECT_NE(game->currentPhase(), "practice");
  EXPECT_EQ(profile::get(profile::NOGAMES), 0);
  // The practice ends in the story intro, unskippable before a first run.
  EXPECT_EQ(game->storyPhase(), "approach");
  EXPECT_FALSE(game->skipLabel->isVisible());
  EXPECT_FALSE(game->hudLayer->isVisible());
  // The next play skips the practice.
  auto& d = zx::Director::getInstance();
  d.replaceScene(ParentScene::createScene());
  frames(2);
  GameLayer* next = zxtest::findGameLayer(d.getRunningScene());
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->tutorialMode);
}

// Every dialog on every screen shape from 21:9 to 5:4: its panel and both
// lines of text whole on screen, the text on the panel, and nothing on the
// HUD's buttons (the keys line under "Press Up" used to cover the up button).
struct Shape {
  int w, h;
  int layout;  // of the flight buttons
};
void PrintTo(const Shape& s, std::ostream* os) {
  *os << s.w << "x" << s.h << (s.layout ? ", buttons swapped" : "");
}

class PracticeDialogShapes : public PracticeFlight, public ::testing::WithParamInterface<Shape> {
 protected:
  std::pair<int, int> surface() const override { return {GetParam().w, GetParam().h}; }
  int inputLayout() const override { return GetParam().layout; }

  // The box of a node of the play layer on the play layer.
  static zx::Rect box(const zx::Node* n) { return n->getBoundingBox(); }
  // The box of a node of the HUD on the play layer, which may be drawn at
  // another scale than the HUD.
  zx::Rect hudBox(const zx::Node* n) const {
    zx::Rect r = n->getBoundingBox();
    r.origin = r.origin + hud->getPosition();
    return game->getWorldToNodeTransform().apply(r);
  }
  static bool inside(const zx::Rect& inner, const zx::Rect& outer) {
    const float e = 0.5f;  // rounding
    return inner.getMinX() >= outer.getMinX() - e && inner.getMaxX() <= outer.getMaxX() + e &&
           inner.getMinY() >= outer.getMinY() - e && inner.getMaxY() <= outer.getMaxY() + e;
  }
  static std::string show(const zx::Rect& r) {
    return zx::formatString("[%d..%d x %d..%d]", int(r.getMinX()), int(r.getMaxX()), int(r.getMinY()),
                            int(r.getMaxY()));
  }

  void checkLayout(int step) {
    SCOPED_TRACE("dialog " + std::to_string(step));
    ASSERT_TRUE(frozen());
    ASSERT_EQ(game->dialogLabel->getString(), practice::dialog(step).text);
    // The screen's visible area, which the HUD spans, on the play layer.
    const auto& d = zx::Director::getInstance();
    const zx::Vec2 hudAt = hud->getPosition() + d.getVisibleOrigin();
    const zx::Rect view = game->getWorldToNodeTransform().apply(
        zx::Rect(hudAt.x, hudAt.y, d.getVisibleSize().width, d.getVisibleSize().height));
    const zx::Rect text = box(game->dialogLabel.get()), keys = box(game->dialogKeysLabel.get());
    const zx::Rect panel = game->dialogBox;
    EXPECT_TRUE(game->dialogPanel->isVisible());
    EXPECT_TRUE(inside(panel, view)) << "panel " << show(panel) << " view " << show(view);
    EXPECT_TRUE(inside(text, panel)) << "text " << show(text) << " panel " << show(panel);
    EXPECT_TRUE(inside(keys, panel)) << "keys " << show(keys) << " panel " << show(panel);
    EXPECT_GE(text.size.height, 0.05f * H) << "the text was shrunk below legibility";
    // What no dialog may cover, on the play layer.
    std::vector<std::pair<const char*, zx::Rect>> keepClear = {
        {"up button", hudBox(hud->upButton.get())}, {"down button", hudBox(hud->downButton.get())}};
    if (hud->shootButton) keepClear.push_back({"shoot button", hudBox(hud->shootButton.get())});
    if (step == 2) keepClear.push_back({"power-up", box(game->tutorialPowerUp.get())});
    if (step == 6) {
      // The low-air-pressure sign: at the copter's upper right, and seen.
      const zx::Vec2 copter = game->copter->sprite->getPosition();
      const zx::Size size = game->copter->sprite->getContentSize();
      ASSERT_TRUE(game->warningSign->isVisible());
      EXPECT_NEAR(game->warningSign->getPositionX(), copter.x + 0.5f * size.width, 1.0f);
      EXPECT_NEAR(game->warningSign->getPositionY(), copter.y + 0.5f * size.height, 1.0f);
      keepClear.push_back({"warning sign", box(game->warningSign.get())});
    }
    if (step >= 5) {
      EXPECT_NEAR(panel.getMidX(), view.getMidX(), 1.0f) << "a dialog of the middle stands off centre";
    }
    for (const auto& [name, b] : keepClear) {
      for (const auto& [what, r] : {std::pair{"panel", panel}, {"text", text}, {"keys", keys}})
        EXPECT_FALSE(practice::overlaps(r, b))
            << what << " " << show(r) << " covers the " << name << " " << show(b);
    }
  }
};

TEST_P(PracticeDialogShapes, EachDialogStandsWholeOnScreenAndOffTheButtons) {
  // Where each dialog is met: (step, copter x in W, y in H), in free air.
  struct Meet {
    int step;
    float x, y;
  };
  const Meet meets[] = {{0, 0.5f, 1.45f},  {1, 1.75f, 1.95f}, {2, 2.8f, 1.55f}, {3, 3.0f, 1.55f},
                        {4, 3.65f, 1.95f}, {5, 4.85f, 2.6f},  {6, 7.6f, 4.1f},  {7, 9.55f, 3.0f}};
  for (const Meet& m : meets) {
    game->dialogStep = m.step;
    teleport(m.x, m.y);
    if (m.step == 3) game->tutorialPowerUp->setName(marker::POWERUP);  // collected now
    ASSERT_TRUE(flyToDialog(200)) << "dialog " << m.step << " never came";
    checkLayout(m.step);
    answer(practice::dialog(m.step).expected);
    ASSERT_FALSE(frozen()) << "dialog " << m.step << " was not answered";
  }
}

INSTANTIATE_TEST_SUITE_P(ScreenShapes, PracticeDialogShapes,
                         ::testing::Values(Shape{2520, 1080, 0}, Shape{1920, 1080, 0}, Shape{854, 480, 0},
                                           Shape{1024, 768, 0}, Shape{1280, 1024, 0}, Shape{2520, 1080, 1},
                                           Shape{1024, 768, 1}, Shape{1280, 1024, 1}),
                         [](const auto& info) {
                           return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) +
                                  (info.param.layout ? "Swapped" : "");
                         });

}  // namespace
