#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "app/ProfileKeys.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "flight/Copter.h"
#include "flight/GameController.h"
#include "flight/GameLayer.h"
#include "flight/MCamera.h"
#include "obstacles/BaseRock.h"
#include "obstacles/BodySprite.h"
#include "obstacles/ObjectPool.h"
#include "obstacles/World.h"
#include "overlays/GameOverLayer.h"
#include "overlays/HUDLayer.h"
#include "overlays/ParentScene.h"
#include "overlays/PauseLayer.h"
#include "tests/support/FindGameLayer.h"
#include "tests/support/FlightTestSupport.h"
#include "tests/support/RealAssets.h"

namespace {

constexpr float kDt = 1.0f / 60;

// The real play scene on the real content, at 1920x1080 (class 1).
class GameLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& d = zx::Director::getInstance();
    d.reset();
    zxtest::useRealAssets(1920, 1080);
    zx::SettingsStore::getInstance().open(profileDir.path + "/profile.db");
    profile::set(profile::TUTORIALCOMPLETED, true);
    SoundManager::getInstance()->resetForTests();
    zx::seedRandom(1);
    auto scene = ParentScene::createRunScene();
    d.runWithScene(scene);
    game = zxtest::findGameLayer(scene.get());
    ASSERT_NE(game, nullptr);
    H = game->playField.size.height;
    W = game->playField.size.width;
  }
  void TearDown() override {
    zx::Director::getInstance().reset();
    zx::SettingsStore::getInstance().close();
  }
  void frame() { zx::Director::getInstance().drawFrame(kDt, false); }
  // Runs frames until the fly-in is over; returns how many it took.
  int flyIn() {
    int n = 0;
    while (game->isScheduled(GameLayer::kInitMoveKey) && n < 400) {
      frame();
      ++n;
    }
    return n;
  }
  flighttest::TempDir profileDir;
  GameLayer* game = nullptr;
  float W = 0, H = 0;
};

TEST_F(GameLayerTest, FlyInCarriesTheCopterWithoutPhysics) {
  EXPECT_TRUE(game->isScheduled(GameLayer::kInitMoveKey));
  EXPECT_FALSE(game->isUpdateScheduled());
  EXPECT_EQ(game->currentPhase(), "flyin");
  ASSERT_NE(game->gameController, nullptr);
  ASSERT_NE(game->obstacleController, nullptr);
  int frames = 0;
  while (game->isScheduled(GameLayer::kInitMoveKey) && frames < 400) {
    frame();
    ++frames;
    const zx::Vec2 p = game->copter->sprite->getPosition();
    const b2Body* body = game->copter->body;
    // The body sits on the animated sprite and never moves by itself.
    EXPECT_NEAR(body->GetPosition().x, p.x / game->ptm, 1e-4f) << frames;
    EXPECT_NEAR(body->GetPosition().y, p.y / game->ptm, 1e-4f) << frames;
    EXPECT_EQ(body->GetLinearVelocity().Length(), 0) << frames;
    if (game->isScheduled(GameLayer::kInitMoveKey)) {
      EXPECT_LE(p.y, 1.49f * H) << frames;
      for (b2Body* g : game->world->groundBodies) EXPECT_FALSE(g->IsEnabled()) << frames;
    }
  }
  // 1.5 s of rising, from half a screen up to one and a half.
  EXPECT_GE(frames, 88);
  EXPECT_LE(frames, 92);
  EXPECT_GT(game->copter->sprite->getPositionY(), 1.49f * H);
  for (b2Body* g : game->world->groundBodies) EXPECT_TRUE(g->IsEnabled());
  EXPECT_TRUE(game->isUpdateScheduled());
  EXPECT_EQ(game->currentPhase(), "flight");
  EXPECT_FALSE(game->camera->easing);
  EXPECT_EQ(game->camera->easeLimit, 0);
  EXPECT_TRUE(game->hudLayer->isVisible());
  EXPECT_EQ(game->hudLayer->getPosition(), game->cameraOffset);
}

TEST_F(GameLayerTest, MainLoopRunsInItsOrderOnOneOffset) {
  flyIn();
  for (float scale : {1.0f, 2.0f}) {
    game->timeScale = scale;
    for (int i = 0; i < 30; ++i) {
      frame();
      Copter* c = game->copter.get();
      const zx::Vec2 p = c->sprite->getPosition();
      // The copter moved after the physics step: the sprite shows the stepped body.
      EXPECT_NEAR(p.x, c->body->GetPosition().x * game->ptm, 1e-2f);
      EXPECT_NEAR(p.y, c->body->GetPosition().y * game->ptm, 1e-2f);
      // One offset, made from the moved copter, handed to world, camera and overlays.
      const zx::Vec2 off = game->cameraOffsetFor(p);
      EXPECT_EQ(game->cameraOffset, off);
      EXPECT_EQ(game->world->lastPos, off);
      EXPECT_EQ(game->camera->target, p);
      EXPECT_FLOAT_EQ(game->camera->lastDt, kDt * scale);
      EXPECT_EQ(game->hudLayer->getPosition(), game->camera->viewPosition);
      EXPECT_EQ(game->pauseLayer->getPosition(), zx::Vec2(off.x, off.y + H));
      EXPECT_EQ(game->gameOverLayer->getPosition(), game->pauseLayer->getPosition());
      EXPECT_EQ(game->gameController->offset, off);
      EXPECT_EQ(game->hudLayer->distance, int(20 * int(off.x) / W));
    }
  }
  // The copter is shown at 15 % of the width and half the height.
  const zx::Vec2 p = game->copter->sprite->getPosition();
  EXPECT_FLOAT_EQ(p.x - game->cameraOffset.x, 0.15f * W);
  EXPECT_FLOAT_EQ(p.y - game->cameraOffset.y, 0.5f * H);
}

// Left arrow, up arrow and W climb; right arrow, down arrow and S dive. The
// first direction pressed wins across all six, and a direction ends only when
// the last of its keys is let go.
TEST_F(GameLayerTest, FlightKeysFirstPressedWinsAcrossArrowsAndWasd) {
  flyIn();
  auto& ev = zx::Director::getInstance().getEventDispatcher();
  using K = zx::KeyCode;
  struct Step {
    bool down;
    K key;
    bool climb, dive;
  } steps[] = {
      {true, K::LEFT_ARROW, true, false},
      {true, K::RIGHT_ARROW, true, false},  // right ignored while left is held
      {false, K::RIGHT_ARROW, true, false},
      {false, K::LEFT_ARROW, false, false},  //
      {true, K::RIGHT_ARROW, false, true},
      {true, K::LEFT_ARROW, false, true},  // and the other way round
      {false, K::RIGHT_ARROW, false, false},
      {true, K::LEFT_ARROW, true, false},    // left counts once pressed again
      {false, K::LEFT_ARROW, false, false},  //
      {true, K::W, true, false},
      {true, K::DOWN_ARROW, true, false},  // W climbs; down waits
      {true, K::UP_ARROW, true, false},
      {false, K::W, true, false},  // up still holds the climb
      {false, K::DOWN_ARROW, true, false},
      {false, K::UP_ARROW, false, false},  //
      {true, K::S, false, true},
      {true, K::UP_ARROW, false, true},  // S dives; up waits
      {true, K::DOWN_ARROW, false, true},
      {false, K::S, false, true},  // down still holds the dive
      {false, K::DOWN_ARROW, false, false},
      {false, K::UP_ARROW, false, false},  //
      {true, K::SPACE, false, false},
      {true, K::P, false, false},  // not flight keys
  };
  int i = 0;
  for (const auto& s : steps) {
    if (s.down) {
      ev.keyPressed(s.key);
    } else {
      ev.keyReleased(s.key);
    }
    EXPECT_EQ(game->copter->climbHeld, s.climb) << "step " << i;
    EXPECT_EQ(game->copter->diveHeld, s.dive) << "step " << i;
    ++i;
  }
}

TEST_F(GameLayerTest, ContinueFlickersUntilOneScreenOnThenRestoresCollisions) {
  flyIn();
  for (int i = 0; i < 20; ++i) frame();
  game->unscheduleUpdate();
  game->gameOverLayer->setVisible(true);
  game->continueGame();
  EXPECT_TRUE(game->blinking);
  EXPECT_FALSE(game->gameOverLayer->isVisible());
  EXPECT_EQ(game->continuePoint, game->copter->sprite->getPosition());
  EXPECT_TRUE(game->isUpdateScheduled());
  int frames = 0;
  while (game->blinking && frames < 600) {
    frame();
    ++frames;
    if (game->blinking) {
      // Pickups and the ground only.
      for (b2Fixture* f : game->copter->fixtures) EXPECT_EQ(f->GetFilterData().maskBits, 0x0180);
    }
  }
  EXPECT_FALSE(game->blinking);
  EXPECT_GE(game->copter->sprite->getPositionX() - game->continuePoint.x, W);
  EXPECT_EQ(game->copter->sprite->getOpacity(), 255);
  for (b2Fixture* f : game->copter->fixtures) EXPECT_EQ(f->GetFilterData().maskBits, 0x01A6);
  // A screen at 10 m/s takes two seconds.
  EXPECT_GT(frames, 110);
}

// Whether a shape of `a` overlaps a shape of `b` (whatever their filters).
bool overlapping(const b2Body* a, const b2Body* b) {
  for (const b2Fixture* fa = a->GetFixtureList(); fa; fa = fa->GetNext())
    for (const b2Fixture* fb = b->GetFixtureList(); fb; fb = fb->GetNext())
      for (int i = 0; i < fa->GetShape()->GetChildCount(); ++i)
        for (int j = 0; j < fb->GetShape()->GetChildCount(); ++j)
          if (b2TestOverlap(fa->GetShape(), i, fb->GetShape(), j, a->GetTransform(), b->GetTransform()))
            return true;
  return false;
}

// A crash low among the ground rocks, then a continue: the copter comes back
// above them, and left alone it flies on for five seconds without touching one.
TEST_F(GameLayerTest, AContinueRevivesTheCopterClearOfTheGroundRocks) {
  flyIn();
  for (int i = 0; i < 20; ++i) frame();
  const zx::Sprite* rock = game->world->groundRockSlots[0];
  ASSERT_NE(rock, nullptr);
  Copter& copter = *game->copter;
  const zx::Vec2 low(rock->getPositionX() - 0.3f * W, rock->getPositionY());
  copter.body->SetTransform(b2Vec2(low.x / game->ptm, low.y / game->ptm), 0);
  copter.sprite->setPosition(low);
  copter.sprite->setName(marker::EXPLODE);
  game->gameOverLayer->Stop();
  for (int i = 0; i < 70; ++i) frame();
  ASSERT_FALSE(game->isUpdateScheduled());
  const zx::Vec2 wreck = copter.sprite->getPosition();
  game->continueGame();
  EXPECT_EQ(copter.sprite->getPositionX(), wreck.x) << "on from where it went down";
  EXPECT_GT(copter.sprite->getPositionY(), wreck.y);
  EXPECT_EQ(game->continuePoint, copter.sprite->getPosition());
  for (int i = 0; i < 300; ++i) {
    frame();
    for (const auto& s : game->world->groundRocksS)
      ASSERT_FALSE(s.body->IsEnabled() && overlapping(copter.body, s.body)) << "frame " << i;
    for (const auto& t : game->world->groundRocksT)
      ASSERT_FALSE(t.body->IsEnabled() && overlapping(copter.body, t.body)) << "frame " << i;
  }
}

// The blink after a continue makes the copter untouchable from its first
// physics step, and a rock the copter is inside of when the blink would end
// keeps it blinking until the copter is out of it: it never ends in a crash.
TEST_F(GameLayerTest, TheBlinkNeitherStartsNorEndsInACrash) {
  struct Case {
    const char* name;
    int firstFrame;  // the rock rides on the copter from this frame on
  } cases[] = {{"a rock where the copter comes back", 0}, {"a rock met in the blink", 10}};
  flyIn();
  for (int i = 0; i < 20; ++i) frame();
  BaseRock* rock = ObjectPool::getInstance()->getResource(rocktype::NORMAL);
  ASSERT_NE(rock, nullptr);
  Copter& copter = *game->copter;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rock->setPosition(-W, 0);
    game->unscheduleUpdate();
    game->continueGame();
    int frames = 0;
    bool endedInside = false;
    // The rock rides on the copter until well past the blink's usual end.
    while (game->blinking && frames < 600) {
      const zx::Vec2 p = copter.sprite->getPosition();
      if (frames >= c.firstFrame && p.x - game->continuePoint.x < 1.3f * W) rock->setPosition(p.x, p.y);
      frame();
      ++frames;
      if (!game->blinking) endedInside = overlapping(copter.body, rock->body);
    }
    EXPECT_FALSE(game->blinking);
    EXPECT_FALSE(endedInside);
    EXPECT_GT(copter.sprite->getPositionX() - game->continuePoint.x, 1.3f * W);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(copter.sprite->getName(), marker::NONE) << "crashed";
  }
  ObjectPool::getInstance()->returnResource(rock, rocktype::NORMAL);
}

// Photosensitive players can bear at most three flashes a second; a fresh
// profile keeps the continued copter's blink under that, a player who turns
// "Reduce flashing" off gets the old flicker back.
TEST_F(GameLayerTest, AContinuedCopterBlinksCalmlyUnlessFlashingIsAskedFor) {
  EXPECT_TRUE(game->reduceFlashing) << "a fresh profile";
  struct Case {
    bool reduceFlashing;
    int fewestFlashes, mostFlashes;  // in two seconds
  } cases[] = {{true, 0, 6}, {false, 20, 120}};
  flyIn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reduceFlashing);
    game->reduceFlashing = c.reduceFlashing;
    game->unscheduleUpdate();
    game->continueGame();
    // A flash: the opacity swings a tenth of full sight one way and back.
    int flashes = 0, direction = 0, lowest = 255;
    uint8_t last = game->copter->sprite->getOpacity(), turn = last;
    for (int i = 0; i < 120 && game->blinking; ++i) {
      frame();
      const uint8_t now = game->copter->sprite->getOpacity();
      lowest = std::min<int>(lowest, now);
      const int step = now > last ? 1 : now < last ? -1 : 0;
      if (step != 0 && step != direction) {
        if (direction != 0 && std::abs(int(last) - int(turn)) >= 26) ++flashes;
        if (direction != 0) turn = last;
        direction = step;
      }
      last = now;
    }
    flashes /= 2;
    EXPECT_GE(flashes, c.fewestFlashes);
    EXPECT_LE(flashes, c.mostFlashes);
    if (c.reduceFlashing) {
      EXPECT_GE(lowest, 128) << "never out of sight";
    }
  }
}

TEST_F(GameLayerTest, RetryStartsANewFlyInFromTheSpawnPoint) {
  flyIn();
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_GT(game->hudLayer->distance, 0);
  const int theme = game->world->colorIndex;
  game->unscheduleUpdate();
  game->blinking = true;
  game->retry();
  EXPECT_FALSE(game->blinking);
  EXPECT_EQ(game->hudLayer->distance, 0);
  EXPECT_FALSE(game->hudLayer->isVisible());
  EXPECT_EQ(game->copter->sprite->getPosition(), game->copter->spawnPoint);
  EXPECT_EQ(game->world->colorIndex, theme % 3 + 1);
  EXPECT_TRUE(game->isScheduled(GameLayer::kInitMoveKey));
  EXPECT_EQ(game->currentPhase(), "flyin");
  const int frames = flyIn();
  EXPECT_GE(frames, 88);
  EXPECT_LE(frames, 92);
  EXPECT_TRUE(game->isUpdateScheduled());
}

TEST_F(GameLayerTest, SkipLabelClaimsTouchesOnlyWhileShown) {
  zx::Label* label = game->skipLabel.get();
  const zx::Vec2 c = label->getPosition();
  const zx::Size s = label->getContentSize();
  zx::Touch inside;
  inside.location = c + zx::Vec2(s.width, -s.height);  // on the corner of the doubled box
  EXPECT_FALSE(game->onTouchBegan(inside));
  label->setVisible(true);
  zx::Touch outside;
  outside.location = c + zx::Vec2(s.width + 1, 0);
  EXPECT_TRUE(game->onTouchBegan(outside));
  EXPECT_TRUE(label->isVisible());
  EXPECT_TRUE(game->onTouchBegan(inside));
  EXPECT_FALSE(label->isVisible());
}

}  // namespace
