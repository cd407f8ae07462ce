// The rules of a run: the level table, the height limit and the goal, on a
// real play field.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <string>

#include "app/SoundManager.h"
#include "app/Trace.h"
#include "flight/Copter.h"
#include "flight/GameController.h"
#include "flight/GameLayer.h"
#include "flight/MCamera.h"
#include "flight/MyContactListener.h"
#include "obstacles/BaseRock.h"
#include "obstacles/BodySprite.h"
#include "obstacles/DrawOrder.h"
#include "obstacles/ObstacleController.h"
#include "overlays/GameOverLayer.h"
#include "tests/support/PlayFieldFixture.h"

namespace {

using namespace obstest;
using Levels = PlayField;

// Each row of the table is tested at both of its ends, so an off-by-one in a comparison shows up:
// 300 must still give easynr and 301 must give easysr.
TEST_F(Levels, DistancePicksTheLevelByTheFirstMatchingRow) {
  struct Case {
    int distance;
    const char* level;
    int patterns;
  } cases[] = {
      {0, "easiestnr", 4},  {150, "easiestnr", 4}, {151, "easynr", 4},   {300, "easynr", 4},
      {301, "easysr", 4},   {500, "easysr", 4},    {501, "easygr", 4},   {700, "easygr", 4},
      {701, "hardnr", 4},   {1000, "hardnr", 4},   {1001, "hardsr", 4},  {1500, "hardsr", 4},
      {1501, "hardgr", 4},  {2000, "hardgr", 4},   {2001, "easyvr", 4},  {2200, "easyvr", 4},
      {2201, "hardgr2", 4}, {2700, "hardgr2", 4},  {2701, "hardnr2", 5}, {3500, "hardnr2", 5},
      {3501, "hardvr", 4},  {3999, "hardvr", 4},
  };
  // There is no layer behind this controller, so checkLevel() and reInit() have to work out the
  // level without touching one.
  GameController rules(nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    rules.distance = c.distance;
    rules.checkLevel();
    EXPECT_EQ(rules.levelName, c.level);
    EXPECT_EQ(rules.patternCount, c.patterns);
  }
  // The last case left distance at 3999 and the level at hardvr. reInit() alone must bring back
  // the first row, with no call to checkLevel() in between.
  rules.reInit();
  EXPECT_EQ(rules.levelName, "easiestnr");
  EXPECT_EQ(rules.patternCount, 4);
}

// A play field with the rules and the lanes set up as a run has them.
class RunRules : public PlayField {
 protected:
  // The order matters: the GameController is built on the layer and the ObstacleController on the
  // GameController. The layer and the game over overlay point at each other, and the fixture holds
  // both for the length of the test.
  void SetUp() override {
    PlayField::SetUp();
    field = GameLayer::create();
    gameOver = GameOverLayer::create();
    gameOver->gameLayer = field.get();
    gameOver->setVisible(false);
    field->gameOverLayer = gameOver.get();
    field->gameController = std::make_unique<GameController>(field.get());
    field->obstacleController = std::make_unique<ObstacleController>(field->gameController.get());
    rules = field->gameController.get();
    copter = field->copter.get();
  }
  void TearDown() override {
    // The field goes first, while the overlay it points to still exists. After this line rules and
    // copter point at nothing and must not be used.
    field.reset();  // deletes the rules and lanes, empties the pool
    gameOver.reset();
    PlayField::TearDown();
  }
  // One frame of the height check at the given distance and view height.
  void at(int distance, float viewY) {
    // The distance is written straight into the rules and update() is not run, so a test can jump
    // to a chosen metre. A metre is a twentieth of the view width: 1000 m puts the offset at 50 W.
    rules->distance = distance;
    rules->offset = zx::Vec2(float(distance) * W / 20, viewY);
    rules->checkCopterLimit();
  }
  // An explosion is read from the name of the sprite, which is how the goal test below tells blown
  // up rocks as well.
  bool exploded() const { return copter->sprite->getName() == marker::EXPLODE; }

  zx::Ptr<GameLayer> field;
  zx::Ptr<GameOverLayer> gameOver;
  GameController* rules = nullptr;
  Copter* copter = nullptr;
  // The limit is at 3.4 H, so these two heights lie 0.1 H over it and 0.4 H under it, well clear
  // of rounding.
  const float above = 3.5f * H, below = 3.0f * H;
};

TEST_F(RunRules, LimitStartsJustAboveThreePointFourViews) {
  // Exactly on the limit does not count as above it; the next call is one unit higher and does.
  at(500, 3.4f * H);
  EXPECT_FALSE(rules->warningSprite->isVisible());
  at(501, 3.4f * H + 1);
  EXPECT_TRUE(rules->warningSprite->isVisible());
  EXPECT_EQ(rules->warningStart, 501);
  // The first frame above the limit already takes 0.15 off the climb limit.
  EXPECT_NEAR(copter->climbLimit, copter->normalClimbLimit - 0.15f, 1e-5f);
  EXPECT_TRUE(SoundManager::getInstance()->isPlaying(SoundManager::WARNING));
}

TEST_F(RunRules, StayingAboveExplodesTheCopterEighteenMetresLater) {
  // The count runs from warningStart, here 1000. At 1018 the difference is 18 and the copter still
  // flies; at 1019 it is 19 and it explodes.
  for (int d = 1000; d <= 1018; ++d) {
    at(d, above);
    ASSERT_FALSE(exploded()) << d;
  }
  EXPECT_EQ(rules->warningStart, 1000);
  // Nineteen frames have passed above the limit. At 0.15 a frame that is 2.85, so the bound of 2.7
  // leaves one frame to spare.
  EXPECT_LT(copter->climbLimit, copter->normalClimbLimit - 0.15f * 18);  // the air has thinned
  at(1019, above);
  EXPECT_TRUE(exploded());
  EXPECT_TRUE(gameOver->records.runEnded());
  EXPECT_TRUE(gameOver->isVisible());
  EXPECT_FALSE(rules->warningSprite->isVisible());
  // Zero means that no warning is running, so the explosion has to clear the start as well as hide
  // the sign.
  EXPECT_EQ(rules->warningStart, 0);

  // The copter going down in flames raises no second warning.
  at(1020, above);
  EXPECT_FALSE(rules->warningSprite->isVisible());
  EXPECT_EQ(rules->warningStart, 0);
}

TEST_F(RunRules, DippingBelowStartsAFreshCount) {
  // This stops 14 m into the warning, before the 19 m at which the copter would explode.
  for (int d = 1000; d <= 1014; ++d) at(d, above);
  at(1015, below);
  EXPECT_FALSE(rules->warningSprite->isVisible());
  EXPECT_EQ(rules->warningStart, 0);
  // One frame below the limit gives back the whole climb limit at once, not step by step.
  EXPECT_FLOAT_EQ(copter->climbLimit, copter->normalClimbLimit);
  EXPECT_FALSE(SoundManager::getInstance()->isPlaying(SoundManager::WARNING));
  EXPECT_EQ(rules->lastSafePosition, copter->sprite->getPosition());
  // The new count starts at 1016, so 1034 is 18 m in and 1035 is 19. Had the old start of 1000
  // been kept, the copter would have blown up at 1019.
  for (int d = 1016; d <= 1034; ++d) {
    at(d, above);
    ASSERT_FALSE(exploded()) << d;
  }
  at(1035, above);
  EXPECT_TRUE(exploded());
}

TEST_F(RunRules, NoLimitDuringABoost) {
  rules->boostActive = true;
  // A hundred metres above the limit is far more than the 19 that end a run without a boost.
  for (int d = 1000; d <= 1100; ++d) at(d, above);
  EXPECT_FALSE(exploded());
  EXPECT_FALSE(rules->warningSprite->isVisible());
  EXPECT_EQ(rules->warningStart, 0);
  rules->boostActive = false;
}

TEST_F(RunRules, GoalFiresTheFrameAfterTheCounterReachesFourThousand) {
  // The layer's update is scheduled by hand so that finding it unscheduled later proves that the
  // goal stopped it.
  field->scheduleUpdate();
  const float x3999 = 3999 * W / 20, x4000 = 4000 * W / 20;
  // update() judges the distance left by the call before and then stores the new one, so the
  // counter needs one call to reach a value and another to act on it.
  rules->update(zx::Vec2(x3999, 0));
  rules->update(zx::Vec2(x3999, 0));
  rules->update(zx::Vec2(x4000, 0));  // shows 4000 from now; the rules still see 3999
  EXPECT_FALSE(rules->goalReached);
  EXPECT_TRUE(field->isUpdateScheduled());

  BaseRock* rock = field->obstacleController->lanes[0].slots[0].rocks[0];
  BaseRock* blownUp = field->obstacleController->lanes[1].slots[0].rocks[0];
  ASSERT_NE(rock, nullptr);
  ASSERT_NE(blownUp, nullptr);
  // This rock is blown up before the goal, the one in lane 0 is left whole. The goal must mark the
  // whole one and leave this one alone.
  blownUp->sprite->setName(marker::EXPLODE);
  blownUp->update(zx::Vec2(), 1.0f / 60);
  rules->update(zx::Vec2(x4000, 0));
  EXPECT_TRUE(rules->goalReached);
  EXPECT_EQ(rules->distance, 4000);
  EXPECT_FALSE(field->isUpdateScheduled());
  ASSERT_NE(field->flashLayer, nullptr);
  EXPECT_EQ(field->flashLayer->getParent(), field.get());
  EXPECT_EQ(field->flashLayer->getLocalZOrder(), drawOrder::kFlash);
  EXPECT_EQ(field->flashLayer->getContentSize(), zx::Size(1.5f * W, 1.5f * H));
  EXPECT_EQ(rock->sprite->getName(), marker::EXPLODE);
  EXPECT_EQ(blownUp->sprite->getName(), "");  // nothing left to blow up
  EXPECT_TRUE(rules->coinMaker.rockCoins.empty());
  EXPECT_TRUE(field->camera->shaking);
  EXPECT_FLOAT_EQ(field->camera->shakeDuration, 4.0f);
  EXPECT_FALSE(rules->warningSprite->isVisible());

  auto flash = field->flashLayer;
  rules->update(zx::Vec2(x4000 + 100, 0));  // fires once
  EXPECT_EQ(field->flashLayer, flash);
}

// The rules count 20 m a visible width of the camera's travel, from 0 where
// a cropped screen starts the copter a little short of the origin; they go
// by the figure shown as the frame began, the one the HUD showed last.
TEST_F(RunRules, DistanceIsTheRulesFigureAndTheirChecksRunAFrameBehindIt) {
  const struct {
    float offsetX;
    int metres;
  } cases[] = {{-W, 0}, {-1, 0}, {0, 0}, {W / 20 - 1, 0}, {W / 20, 1}, {3 * W, 60}, {200 * W, 4000}};
  int shownBefore = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offsetX);
    rules->update(zx::Vec2(c.offsetX, 0));
    EXPECT_EQ(rules->shownDistance(), c.metres);
    EXPECT_EQ(rules->distance, shownBefore);
    shownBefore = c.metres;
  }
  rules->reInit();
  EXPECT_EQ(rules->shownDistance(), 0);
  EXPECT_EQ(rules->distance, 0);
}

// A run ends once: a crash or the height limit in the frame the counter
// reaches the goal ends it there, and the ending never starts over the
// results panel. Continued, the same run can still reach the goal.
TEST_F(RunRules, ACrashInTheGoalsFrameEndsTheRunWithoutTheEnding) {
  struct Case {
    const char* name;
    bool heightLimit;  // else a rock in the physics step
  } cases[] = {{"a rock in the physics step", false}, {"the height limit", true}};
  const float x4000 = 4000 * W / 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field->scheduleUpdate();
    rules->update(zx::Vec2(x4000, above));  // the counter shows 4000; the rules still see 3999
    ASSERT_FALSE(rules->goalReached);
    if (c.heightLimit) {
      // 19 m in the thin air by the goal's frame: the limit goes off in the
      // same update as the goal check.
      rules->warningStart = 3981;
    } else {
      copter->sprite->setName(marker::EXPLODE);
      gameOver->Stop();
    }
    rules->update(zx::Vec2(x4000, above));
    EXPECT_TRUE(gameOver->records.runEnded());
    EXPECT_FALSE(rules->goalReached);
    EXPECT_EQ(field->flashLayer, nullptr);
    EXPECT_FALSE(field->isScheduled(GameLayer::kFlashKey));
    for (int n = 0; n < 60; ++n) rules->update(zx::Vec2(x4000 + float(n), above));
    EXPECT_FALSE(rules->goalReached) << "nor in the second before the panel";

    // A continue flies the same run on to the goal.
    gameOver->continueRun();
    rules->update(zx::Vec2(x4000, below));
    EXPECT_TRUE(rules->goalReached);
    EXPECT_TRUE(field->isScheduled(GameLayer::kFlashKey));

    field->unschedule(GameLayer::kFlashKey);
    field->flashLayer->removeFromParent();
    field->flashLayer = nullptr;
    gameOver->records.startNewRun();
    field->retry();
  }
}

// Pieces placed at the copter stay at the copter where the visible area
// does not start at the play field's origin (wide and square screens crop it).
TEST_F(RunRules, TheHeightWarningShowsAtTheCoptersCornerWhateverTheVisibleOrigin) {
  for (const zx::Vec2 origin : {zx::Vec2(0, 0), zx::Vec2(0, 171), zx::Vec2(380, 0)}) {
    SCOPED_TRACE(testing::Message() << "origin " << origin.x << ", " << origin.y);
    rules->origin = origin;
    at(1000, above);
    const zx::Size s = copter->sprite->getContentSize();
    EXPECT_EQ(rules->warningSprite->getPosition(),
              copter->sprite->getPosition() + zx::Vec2(0.5f * s.width, 0.5f * s.height));
    at(1001, below);
  }
}

TEST_F(RunRules, TraceShowsTheRunTheSlotsAndGravityContactsWhenTheyChange) {
  const std::string path = profile.dir.path + "/trace.jsonl";
  auto& trace = Trace::getInstance();
  ASSERT_TRUE(trace.open(path));
  // The distance is set without checkLevel(), so the trace still reports easiestnr although 321 m
  // belongs to easysr.
  rules->distance = 321;
  field->contactListener->gravityContacts = 7;
  trace.writeFrame(1, "GameLayer");
  trace.writeFrame(2, "GameLayer");  // unchanged: no GRCOLL
  // The trace is closed before the file is read back, so that both lines are complete on disk.
  trace.close();

  std::ifstream in(path);
  std::string first, second;
  std::getline(in, first);
  std::getline(in, second);
  rapidjson::Document a, b;
  a.Parse(first.c_str());
  b.Parse(second.c_str());
  ASSERT_TRUE(a.IsObject());
  ASSERT_TRUE(b.IsObject());
  EXPECT_EQ(a["distance"].GetInt(), 321);
  EXPECT_STREQ(a["level"].GetString(), "easiestnr");
  EXPECT_TRUE(a.HasMember("coins"));
  EXPECT_TRUE(a.HasMember("fireballs"));
  EXPECT_TRUE(a.HasMember("coinsOnScreen"));
  ASSERT_TRUE(a["slots"].IsArray());
  // There are six lanes with two slots in the first; lane and slot numbers in the trace follow the
  // indices used in the code.
  ASSERT_EQ(a["slots"].Size(), 6u);
  const auto& laneOneA = a["slots"][0];
  ASSERT_EQ(laneOneA.Size(), 2u);
  EXPECT_EQ(laneOneA[0]["type"].GetInt(), 0);
  EXPECT_DOUBLE_EQ(laneOneA[0]["x"].GetDouble(),
                   field->obstacleController->lanes[0].slots[0].rocks[0]->sprite->getPositionX());
  EXPECT_TRUE(laneOneA[0]["y"].IsNumber());
  EXPECT_STREQ(laneOneA[0]["name"].GetString(), "");
  ASSERT_TRUE(a.HasMember("GRCOLL"));
  EXPECT_EQ(a["GRCOLL"].GetInt(), 7);
  EXPECT_FALSE(b.HasMember("GRCOLL"));
}

}  // namespace
