// Building a pattern from the file, and the lanes' leapfrog: launches at the
// half-way frame, destruction once off screen, retry, an unreadable file.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <set>

#include "engine/Director.h"
#include "flight/GameController.h"
#include "obstacles/BaseRock.h"
#include "obstacles/Coin.h"
#include "obstacles/NormalRock.h"
#include "obstacles/ObstacleController.h"
#include "obstacles/ObstaclePattern.h"
#include "tests/support/PlayFieldFixture.h"

namespace {

using namespace obstest;
using Patterns = PlayField;
constexpr float kDt = 1.0f / 60.0f;

TEST_F(Patterns, RocksSitOneViewBeyondTheStartInTheirLane) {
  ObstaclePattern p;
  p.lane = 2;
  p.selectPatterns(4);
  ASSERT_GE(p.selected, 0);
  ASSERT_LT(p.selected, 4);
  p.MakePattern(zx::Vec2(1000, 0), "easiestnr");
  ASSERT_EQ(p.rockCount, 2);
  // Listed right rock first: placement order is by x, so the first rock is the left one.
  EXPECT_EQ(p.rocks[0]->sprite->getPosition(), zx::Vec2(1000 + 480 + 240, 2.25f * 270));
  EXPECT_EQ(p.rocks[1]->sprite->getPosition(), zx::Vec2(1000 + 480 + 480, 2.5f * 270));
  EXPECT_EQ(p.lastRock, p.rocks[1]);
  EXPECT_EQ(p.rockTypes[0], 0);
  EXPECT_EQ(p.rockTypes[1], 0);
  EXPECT_TRUE(p.rocks[0]->sprite->isVisible());
  EXPECT_EQ(p.powerUpPoint, zx::Vec2(0, 0));  // recorded at y 0: no power-up

  p.destroyPattern();
  EXPECT_EQ(p.selected, -1);
  EXPECT_EQ(p.rocks[0], nullptr);
  EXPECT_EQ(ObjectPool::getInstance()->normalRocks.size(), 2u);
}

// On a screen of another shape the field is still 270 high and a pattern is
// laid out in 480-unit widths (20 m), from the right edge of what that screen
// shows; the next pattern comes when the last rock is half a width (10 m) short
// of that edge, so the gap between patterns is the same in metres.
TEST_F(Patterns, OtherShapesLayPatternsInMetresFromTheFieldsEdge) {
  struct Case {
    const char* what;
    float frameW, frameH;  // the screen, in pixels (the canvas is 480 x 270)
    float edge;            // the field's width shown: where a pattern starts
  } cases[] = {
      {"16:9", 480, 270, 480}, {"21:9", 630, 270, 630}, {"5:4", 300, 240, 337.5f}, {"4:3", 400, 300, 360}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    zx::Director::getInstance().setFrameSize(c.frameW, c.frameH);
    ObstaclePattern p;
    p.lane = 2;
    p.selected = 0;
    p.MakePattern(zx::Vec2(1000, 0), "easiestnr");
    ASSERT_EQ(p.rockCount, 2);
    EXPECT_NEAR(p.rocks[0]->sprite->getPositionX(), 1000 + c.edge + 240, 1e-3f);
    EXPECT_NEAR(p.rocks[0]->sprite->getPositionY(), 2.25f * 270, 1e-3f);
    EXPECT_NEAR(p.rocks[1]->sprite->getPositionX(), 1000 + c.edge + 480, 1e-3f);
    EXPECT_NEAR(p.rocks[1]->sprite->getPositionY(), 2.5f * 270, 1e-3f);
    // The last rock at 1000 + edge + 480: crossed once the view's left edge
    // is past 1000 + 480 + 240, whatever the shape.
    EXPECT_FALSE(p.hasCrossedHalfWay(zx::Vec2(1000 + 720 - 1, 0)));
    EXPECT_TRUE(p.hasCrossedHalfWay(zx::Vec2(1000 + 720 + 1, 0)));
    p.destroyPattern();
  }
}

TEST_F(Patterns, PatternCountAndRocksAgreeWhateverTheFileHolds) {
  struct Case {
    const char* level;
    int rocks;
    bool powerUp;
  } cases[] = {{"mixed", 5, true},
               {"overfull", 5, false},
               {"crowded", 5, true},
               {"gravity", 1, false},
               {"nosuchlevel", 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    ObstaclePattern p;
    p.lane = 1;
    p.selected = 0;
    p.MakePattern(zx::Vec2(0, 0), c.level);
    EXPECT_EQ(p.rockCount, c.rocks);
    EXPECT_EQ(p.lastRock, c.rocks ? p.rocks[c.rocks - 1] : nullptr);
    EXPECT_EQ(p.powerUpPoint != zx::Vec2(0, 0), c.powerUp);
    // Far behind the pattern: only one without rocks counts as crossed.
    EXPECT_EQ(p.hasCrossedHalfWay(zx::Vec2(-1e6f, 0)), c.rocks == 0);
    p.destroyPattern();
  }
  ObstaclePattern p;
  p.lane = 3;
  p.selected = 0;
  p.MakePattern(zx::Vec2(100, 0), "mixed");
  EXPECT_EQ(p.powerUpPoint, zx::Vec2(100 + 480 + 0.4f * 480, 3.8f * 270));
  const int types[] = {0, 1, 2, 3, 4};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.rockTypes[i], types[i]);
  p.destroyPattern();
}

// The main loop's share: obstacles first, then the rules, the view moving
// right by 4 units a frame.
class Lanes : public PlayField {
 protected:
  void SetUp() override {
    PlayField::SetUp();
    rules = std::make_unique<GameController>(nullptr);
    lanes = std::make_unique<ObstacleController>(rules.get());
  }
  void TearDown() override {
    lanes.reset();
    rules.reset();
    PlayField::TearDown();
  }
  void frame(float ox) {
    lanes->update(zx::Vec2(ox, 0), kDt);
    rules->update(zx::Vec2(ox, 0));
  }
  std::multiset<BaseRock*> held() const {
    std::multiset<BaseRock*> out;
    for (int lane = 0; lane < 3; ++lane) {
      for (const ObstaclePattern& p : lanes->lanes[lane].slots) {
        for (BaseRock* r : p.rocks)
          if (r) out.insert(r);
      }
    }
    return out;
  }
  std::unique_ptr<GameController> rules;
  std::unique_ptr<ObstacleController> lanes;
};

TEST_F(Lanes, NextPatternLaunchesAtHalfWayAndTheOldOneGoesOffScreen) {
  for (int lane = 0; lane < 3; ++lane) {
    EXPECT_TRUE(lanes->lanes[lane].live[0]);
    EXPECT_EQ(lanes->lanes[lane].slots[0].lane, lane + 1);
    EXPECT_EQ(lanes->lanes[lane].slots[0].lastRock->sprite->getPositionX(), 960);
    EXPECT_EQ(lanes->lanes[lane].slots[1].selected, -1);
  }
  float launchedAt = -1, destroyedAt = -1, relaunchedAt = -1;
  for (float ox = 0; ox <= 1600; ox += 4) {
    frame(ox);
    const ObstaclePattern& a = lanes->lanes[1].slots[0];
    const ObstaclePattern& b = lanes->lanes[1].slots[1];
    if (launchedAt < 0 && b.selected != -1) {
      launchedAt = ox;
      // Built from the offset the rules stored last frame.
      EXPECT_EQ(b.lastRock->sprite->getPositionX(), (ox - 4) + 480 + 480);
    }
    if (launchedAt >= 0 && destroyedAt < 0 && a.selected == -1) destroyedAt = ox;
    if (destroyedAt >= 0 && relaunchedAt < 0 && a.selected != -1) relaunchedAt = ox;
  }
  EXPECT_EQ(launchedAt, 724);     // 960 < ox + 240 first holds here
  EXPECT_EQ(destroyedAt, 1012);   // 960 + 50 < ox first holds here
  EXPECT_EQ(relaunchedAt, 1444);  // B's last rock at 1680 < ox + 240
  EXPECT_FALSE(lanes->lanes[1].live[0] && lanes->lanes[1].slots[0].selected == -1);
}

TEST_F(Lanes, RetryHandsEveryRockBackBeforeTakingNewOnes) {
  for (float ox = 0; ox <= 800; ox += 4) frame(ox);
  auto before = held();
  ASSERT_EQ(before.size(), 12u);  // both slots of the three lanes, two rocks each
  auto* pool = ObjectPool::getInstance();
  size_t idleBefore = pool->normalRocks.size();

  rules->reInit();
  lanes->cameraOffset = zx::Vec2(0, 0);
  lanes->reInitialize();
  EXPECT_EQ(rules->distance, 0);
  EXPECT_EQ(rules->levelName, "easiestnr");

  auto after = held();
  EXPECT_EQ(after.size(), 6u);
  EXPECT_EQ(after.size() + pool->normalRocks.size(), before.size() + idleBefore);  // nothing built
  for (BaseRock* r : after) EXPECT_EQ(before.count(r), 1u);
  for (int lane = 0; lane < 3; ++lane) {
    EXPECT_EQ(lanes->lanes[lane].slots[0].lastRock->sprite->getPositionX(), 960);  // from offset (0, 0)
    EXPECT_EQ(lanes->lanes[lane].slots[1].selected, -1);
    EXPECT_FALSE(lanes->lanes[lane].live[1]);
  }
}

// The file is found and read when the lanes are made; building a pattern in
// flight touches no file, so one that goes away (or changes) mid-run leaves
// the run's patterns as they were, and the next play field reads it again.
TEST_F(Patterns, ABuildReadsNoFileTheLanesFindItOnce) {
  {
    GameController rules(nullptr);
    ObstacleController lanes(&rules);
    std::filesystem::remove(assets.path + "/obsPattern.json");
    ObstaclePattern p;
    p.lane = 1;
    p.selected = 0;
    p.MakePattern(zx::Vec2(0, 0), "mixed");
    EXPECT_EQ(p.rockCount, 5);
    p.destroyPattern();
  }
  GameController rules(nullptr);
  ObstacleController lanes(&rules);
  ObstaclePattern p;
  p.lane = 1;
  p.selected = 0;
  p.MakePattern(zx::Vec2(0, 0), "mixed");
  EXPECT_EQ(p.rockCount, 0);
  EXPECT_EQ(p.selected, -1);  // no file for this play field: the lane stays empty
}

TEST_F(Patterns, UnreadableFileLeavesTheLanesEmpty) {
  assets.write("obsPattern.json", "{\"obstacles\": [");
  GameController rules(nullptr);
  ObstacleController lanes(&rules);
  for (float ox = 0; ox <= 3000; ox += 8) {
    lanes.update(zx::Vec2(ox, 0), kDt);
    rules.update(zx::Vec2(ox, 0));
  }
  for (int lane = 0; lane < 3; ++lane) {
    EXPECT_EQ(lanes.lanes[lane].slots[0].rockCount, 0);
    EXPECT_EQ(lanes.lanes[lane].slots[0].lastRock, nullptr);
    EXPECT_EQ(lanes.lanes[lane].slots[1].selected, -1);  // never launched
  }
  EXPECT_TRUE(rules.coinMaker.rockCoins.empty());
  EXPECT_TRUE(rules.coinMaker.gravityCoins.empty());
}

// Some patterns of the level hold no rock (one only a power-up, one missing
// from the file): a lane that draws one gets its next pattern once the last
// one has gone, and goes on for the whole level.
TEST_F(Lanes, AnEmptyPatternLeavesItsLaneGoingOn) {
  assets.write("obsPattern.json",
               "{\"obstacles\":[{\"level\":\"easiestnr\","
               "\"0\":[{\"x\":0.5,\"y\":0.5,\"type\":0},{\"x\":0.7,\"y\":0,\"type\":-1}],"
               "\"1\":[{\"x\":0.2,\"y\":0.5,\"type\":0},{\"x\":0.7,\"y\":0,\"type\":-1}],"
               "\"2\":[{\"x\":0.5,\"y\":0.4,\"type\":-1}]}]}");
  B2dShapeParser::getInstance()->forget();
  lanes.reset();
  rules.reset();
  rules = std::make_unique<GameController>(nullptr);
  lanes = std::make_unique<ObstacleController>(rules.get());
  int emptyDraws = 0;
  std::array<float, 3> lastRockAhead{};
  for (float ox = 0; ox <= 3500; ox += 4) {
    frame(ox);
    for (int lane = 0; lane < 3; ++lane) {
      for (const ObstaclePattern& p : lanes->lanes[lane].slots) {
        if (p.selected >= 2) ++emptyDraws;
        if (p.lastRock)
          lastRockAhead[lane] = std::max(lastRockAhead[lane], p.lastRock->sprite->getPositionX());
      }
    }
  }
  EXPECT_GT(emptyDraws, 0) << "the empty patterns were never drawn";
  for (int lane = 0; lane < 3; ++lane) {
    SCOPED_TRACE(lane);
    EXPECT_GT(lastRockAhead[lane], 3000.0f) << "the lane stopped";
  }
}

}  // namespace
