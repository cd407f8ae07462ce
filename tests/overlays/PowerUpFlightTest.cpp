// Each power-up flown in the real play scene: the copter meets the pickup in
// flight, and the effect runs to its end on the distance the HUD counts.
// Rocks, fields and fireballs are disarmed outside the boost (a hovering
// copter would crash into them); the boost flies through them armed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "UiFixture.h"
#include "app/ProfileKeys.h"
#include "app/SoundManager.h"
#include "engine/HeadlessPlatform.h"
#include "engine/ImageIO.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "flight/Copter.h"
#include "flight/GameController.h"
#include "flight/GameLayer.h"
#include "obstacles/BodySprite.h"
#include "obstacles/Coin.h"
#include "obstacles/NormalRock.h"
#include "obstacles/ObjectPool.h"
#include "overlays/GameOverLayer.h"
#include "overlays/HUDLayer.h"
#include "overlays/ParentScene.h"

namespace {

// Flies a real run scene past its fly-in, puts pickups in the copter's way and follows each effect
// through the controller's state, the HUD and the copter's collision filter. After SetUp, frames
// go through fly(), which switches the hazards off before each one unless armed is set. meet()
// places a pickup and flies until it is taken, and flyUntil() bounds each wait so that a missing
// event fails the test instead of hanging it. The last test places nothing itself and watches the
// pickups the run brings.
class PowerUpFlight : public UiFixture {
 protected:
  bool useRealArt() const override { return true; }
  void SetUp() override {
    // ZX_POWERUP_SHOTS=DIR saves a picture of each effect there.
    if (const char* dir = std::getenv("ZX_POWERUP_SHOTS")) shotDir = dir;
    int w = 1920, h = 1080;
    // Text that does not parse leaves the defaults: "1280x720" sets both, "1280" alone gives 1280
    // by 1080. The size matters only when pictures are saved.
    if (const char* size = std::getenv("ZX_POWERUP_SHOT_SIZE")) std::sscanf(size, "%dx%d", &w, &h);
    UiFixture::SetUp();
    // Seeded before the scene is created, so that everything the scene draws at random follows
    // from this seed.
    zx::seedRandom(5);  // the batches these figures were measured on
    if (!shotDir.empty()) {
      setUpCanvas(float(w), float(h));
      platform = std::make_unique<zx::HeadlessPlatform>();
      ASSERT_TRUE(platform->init(w, h));
      // The renderer works on the platform's device, so the platform has to be initialised first.
      renderer = std::make_unique<zx::Renderer>(&platform->renderDevice());
      zx::Director::getInstance().setRenderer(renderer.get());
      // The sheets again, now that there is a device to hold their pictures.
      zx::SpriteFrameCache::getInstance().removeAll();
      zx::TextureCache::getInstance().removeAll();
      const ResolutionClass rc = pickResolutionClass(w, h);
      // The search paths go in before the sheets load, as the sheet files are looked up through
      // them.
      zx::FileUtils::getInstance().setSearchPaths(rc.searchPaths);
      for (const std::string& sheet : rc.sheets)
        zx::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
    }
    profile::set(profile::TUTORIALCOMPLETED, true);
    scene = ParentScene::createRunScene();
    zx::Director::getInstance().runWithScene(scene);
    for (const auto& child : scene->getChildren().front()->getChildren()) {
      // Picked by type, so the order of the children does not matter. These plain pointers are
      // good only while the scene lives.
      if (auto* g = dynamic_cast<GameLayer*>(child.get())) game = g;
      if (auto* hl = dynamic_cast<HUDLayer*>(child.get())) hud = hl;
      if (auto* o = dynamic_cast<GameOverLayer*>(child.get())) over = o;
    }
    ASSERT_TRUE(game && hud && over);
    for (int i = 0; i < 900 && !hud->isVisible(); ++i) fly(1);
    ASSERT_TRUE(game->isUpdateScheduled());
    // Set only after the fly-in, so the fly() calls above left the hazards alone.
    rules = game->gameController.get();
  }
  void TearDown() override {
    // Taken apart in reverse: the renderer is detached, the scene goes while renderer and device
    // still exist, then the renderer goes before the platform it draws on.
    zx::Director::getInstance().setRenderer(nullptr);
    zx::Director::getInstance().reset();
    scene.reset();
    renderer.reset();
    platform.reset();
    UiFixture::TearDown();
  }
  // Everything that hurts, off (or back on).
  void arm(bool on) {
    for (b2Body* b = game->physicsWorld->GetBodyList(); b; b = b->GetNext()) {
      zx::Node* s = bodySprite(b);
      if (!s) continue;
      const int k = s->getTag();
      // Arming enables only hazards whose sprite is visible; a hidden one stays disabled even with
      // on set.
      if (k == kind::ROCK || k == kind::FIELD || k == kind::FIREBALL) b->SetEnabled(on && s->isVisible());
    }
  }
  void fly(int n) {
    for (int i = 0; i < n; ++i) {
      // Repeated before every frame, so a hazard that was enabled during the last one is off again
      // before the next step.
      if (!armed && rules) arm(false);
      frames(1);
    }
  }
  // Frames until `done`, at most `limit`; false when it never came.
  template <class F>
  bool flyUntil(F done, int limit) {
    // The condition is tested before each frame, so one that already holds costs no flight. The
    // check after the loop catches an event in the very last frame.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      fly(1);
    }
    return done();
  }
  // A pickup of `kind` just ahead of the copter, flown into.
  void meet(powerup::Kind kind) {
    const zx::Vec2 c = game->copter->sprite->getPosition();
    // Three metres ahead at the copter's own height: at 10 m/s that is about 18 frames, well
    // inside the limit of 120.
    rules->placePowerUp(zx::Vec2(c.x + 3 * game->ptm, c.y), 1, kind);
    shot(std::string("pickup_") + powerup::traceName(kind));
    // A failed assertion here leaves only this helper, so the tests check again that the effect
    // really started.
    ASSERT_TRUE(flyUntil([&] { return !rules->slots[1].sprite; }, 120)) << "the copter reaches the pickup";
  }
  void shot(const std::string& name) {
    // Without a picture directory there is no platform to read from, so this return has to come
    // first.
    if (shotDir.empty()) return;
    zx::Director::getInstance().drawFrame(1.0f / 60.0f, true);
    zx::Image img;
    ASSERT_TRUE(platform->renderDevice().readPixels(img));
    ASSERT_TRUE(zx::savePng(img, shotDir + "/" + name + ".png"));
  }
  uint16_t copterMask() const { return game->copter->fixtures.front()->GetFilterData().maskBits; }
  uint16_t copterCategory() const { return game->copter->fixtures.front()->GetFilterData().categoryBits; }

  std::string shotDir;
  std::unique_ptr<zx::HeadlessPlatform> platform;
  std::unique_ptr<zx::Renderer> renderer;
  zx::Ptr<zx::Scene> scene;
  GameLayer* game = nullptr;
  HUDLayer* hud = nullptr;
  GameOverLayer* over = nullptr;
  GameController* rules = nullptr;
  // While true, fly() leaves the hazards as they are; it does not enable those already switched
  // off, which takes arm(true).
  bool armed = false;
};

TEST_F(PowerUpFlight, CoinDoublingAndMagnetRunTheirHundredMetres) {
  meet(powerup::COIN_X2);
  ASSERT_TRUE(rules->coinX2Active);
  const int start = rules->coinX2Start;
  EXPECT_TRUE(hud->x2Label && hud->x2Label->isVisible());
  meet(powerup::MAGNET);
  ASSERT_TRUE(rules->magnetActive);
  const int magnetStart = rules->magnetStart;
  // Three coins well off the copter's path, inside the field's reach.
  const int coinsBefore = rules->coinMaker.getCoinCount();
  const zx::Vec2 c = game->copter->sprite->getPosition();
  for (int i = 0; i < 3; ++i) {
    Coin* coin = ObjectPool::getInstance()->getCoin();
    ASSERT_TRUE(coin);
    // The coins sit 4, 5 and 6 m ahead and 3 m above the copter, so flying straight on would miss
    // them.
    coin->setPosition(c.x + (4 + float(i)) * game->ptm, c.y + 3 * game->ptm);
    rules->coinMaker.rockCoins.push_back(coin);
  }
  fly(30);
  shot("coinx2_magnet");
  fly(60);
  EXPECT_EQ(rules->coinMaker.getCoinCount() - coinsBefore, 6) << "pulled in, each counted twice";
  ASSERT_TRUE(flyUntil([&] { return !rules->coinX2Active; }, 1500));
  // The distance counts whole metres, so the first value past 100 is 101; one more is allowed.
  EXPECT_GT(rules->distance - start, 100);
  EXPECT_LE(rules->distance - start, 102) << "ends with the first frames past 100 m";
  EXPECT_FALSE(hud->x2Label);
  // The magnet was picked up shortly after the doubling, so a short further wait is enough.
  ASSERT_TRUE(flyUntil([&] { return !rules->magnetActive; }, 300));
  EXPECT_GT(rules->distance - magnetStart, 100);
  EXPECT_LE(rules->distance - magnetStart, 102);
  EXPECT_FALSE(rules->magnetSprite->isVisible());
}

TEST_F(PowerUpFlight, ShieldTakesTwoRocksAndGoesTwelveMetresLater) {
  meet(powerup::SHIELD);
  ASSERT_TRUE(rules->shieldActive);
  fly(5);
  shot("shield");
  auto* pool = ObjectPool::getInstance();
  auto hit = [&] {
    BaseRock* rock = pool->getResource(0);
    ASSERT_TRUE(rock);
    // The mark is cleared first because the wait below ends on EXPLODE, and a mark left on a
    // pooled rock would end it at once.
    rock->sprite->setName(marker::NONE);
    const zx::Vec2 c = game->copter->sprite->getPosition();
    rock->setPosition(c.x + 2 * game->ptm, c.y);
    // Armed only for the approach, or fly() would disable this rock before the copter met it.
    armed = true;
    flyUntil([&] { return rock->sprite->getName() == marker::EXPLODE; }, 60);
    armed = false;
    EXPECT_EQ(rock->sprite->getName(), marker::EXPLODE);
    rock->cleanUp();
    pool->returnResource(rock, 0);
    // Two more frames let the rules act on the hit before the caller reads the shield's state.
    fly(2);
  };
  hit();
  EXPECT_EQ(game->copter->sprite->getName(), marker::SHIELD_COLLIDED);
  EXPECT_EQ(rules->shieldSprite->getColor(), zx::Color3B(255, 79, 79));
  shot("shield_hit");
  hit();
  EXPECT_EQ(game->copter->sprite->getName(), marker::SHIELD_EXPLODING);
  const int end = rules->shieldEndStart;
  EXPECT_FALSE(over->isVisible());
  ASSERT_TRUE(flyUntil([&] { return !rules->shieldActive; }, 300));
  // The shield outlasts twelve full metres and goes at the first count beyond: with an end start
  // of 40 it is gone at 53.
  EXPECT_EQ(rules->distance, end + 13);
  EXPECT_EQ(copterMask(), 0x01A6);
}

TEST_F(PowerUpFlight, OneShotFromTheSpaceKey) {
  meet(powerup::SHOOTING);
  ASSERT_TRUE(hud->shootButton);
  shot("shoot_button");
  zx::Director::getInstance().getEventDispatcher().keyPressed(zx::KeyCode::SPACE);
  // The key press is followed by one frame before the bullet is expected in flight.
  fly(1);
  ASSERT_TRUE(rules->bulletFlying);
  EXPECT_FALSE(hud->shootButton);
  fly(8);
  shot("bullet");
  ASSERT_TRUE(flyUntil([&] { return !rules->shootReady; }, 120));
  EXPECT_FALSE(rules->bulletSprite->isVisible());
}

TEST_F(PowerUpFlight, BoostRunsAboutFiveTimesFasterThroughArmedRocks) {
  meet(powerup::BOOST);
  ASSERT_TRUE(rules->boostActive);
  // The flag is set as well as the bodies enabled, since the next fly() would otherwise disarm
  // them again.
  armed = true;
  arm(true);
  const int start = rules->boostStart;
  ASSERT_TRUE(flyUntil([&] { return game->timeScale > 1.0f; }, 120)) << "the wind-up ends";
  // A second of dash before measuring keeps the change of speed out of the average.
  fly(60);
  shot("boost_dash");
  const float x0 = game->copter->sprite->getPositionX();
  fly(10);
  const float perFrame = (game->copter->sprite->getPositionX() - x0) / 10 / game->ptm;
  // 5 * 10 / 60 is about 0.83 m a frame; the tolerance of 0.1 accepts roughly 4.4 to 5.6 times
  // normal speed.
  EXPECT_NEAR(perFrame, 5 * 10.0f / 60, 0.1f) << "five times the 10 m/s of normal flight";
  bool warned = false;
  ASSERT_TRUE(flyUntil(
      [&] {
        // Latched on every check, so a warning that shows briefly and vanishes before the boost
        // ends still counts.
        warned = warned || rules->warningSprite->isVisible();
        return !rules->boostActive;
      },
      900));
  EXPECT_GT(rules->distance - start, 170);
  EXPECT_FALSE(warned) << "no height warning";
  EXPECT_FALSE(over->isVisible());
  EXPECT_EQ(game->copter->sprite->getName(), "") << "no crash";
  // From here on the boost must have put back what it changed: time scale, collision filter,
  // controls and gravity.
  EXPECT_FLOAT_EQ(game->timeScale, 1.0f);
  EXPECT_EQ(copterCategory(), 0x0008);
  EXPECT_EQ(copterMask(), 0x01A6);
  EXPECT_FALSE(hud->controlsLocked);
  EXPECT_EQ(game->physicsWorld->GetGravity().y, -10);
}

}  // namespace

namespace {

// A long flight: every lane's pickups come at least 150 m apart, none before
// 150 m, and all five kinds turn up.
TEST_F(PowerUpFlight, BatchesBringAllFiveKindsSpacedPerLane) {
  bool seen[powerup::kKinds] = {};
  // Starting at 0 lets the first pickup of a lane pass through the same spacing check as later
  // ones.
  int last[GameController::kSlots] = {};
  int placements = 0;
  // Normal flight needs about 9600 frames for 1600 m, so the frame limit only stops a run that no
  // longer advances.
  for (int frame = 0; frame < 12000 && rules->distance < 1600; ++frame) {
    fly(1);
    ASSERT_FALSE(over->isVisible()) << "the run goes on at " << rules->distance << " m";
    for (int lane = 0; lane < GameController::kSlots; ++lane) {
      const int placed = rules->slots[lane].distance;
      // A changed distance is what marks a new placement. A lane going from 150 to 320 counts
      // once, with a gap of 170.
      if (placed == last[lane]) continue;
      EXPECT_GE(placed, 150);
      EXPECT_GE(placed - last[lane], 150) << "lane " << lane;
      last[lane] = placed;
      // Read in the frame the placement is noticed, while the lane's type still belongs to it.
      seen[rules->powerUpTypes[lane]] = true;
      ++placements;
    }
  }
  EXPECT_GE(placements, 10);
  for (int k = 0; k < powerup::kKinds; ++k) EXPECT_TRUE(seen[k]) << powerup::traceName(powerup::Kind(k));
}

}  // namespace
