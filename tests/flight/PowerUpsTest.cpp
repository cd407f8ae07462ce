// The five power-ups on a real play field: the kind table, placement, each
// effect's start and end at its distance, and how the effects meet.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/SoundManager.h"
#include "flight/Copter.h"
#include "flight/GameController.h"
#include "flight/GameLayer.h"
#include "flight/MCamera.h"
#include "flight/MyContactListener.h"
#include "flight/PowerUpKind.h"
#include "flight/RunOverlays.h"
#include "obstacles/BaseRock.h"
#include "obstacles/BodySprite.h"
#include "obstacles/FireBall.h"
#include "obstacles/ObjectPool.h"
#include "obstacles/ObstacleController.h"
#include "obstacles/World.h"
#include "overlays/GameOverLayer.h"
#include "tests/support/FlightTestSupport.h"
#include "tests/support/HeapCounter.h"
#include "tests/support/PlayFieldFixture.h"

namespace {

using namespace obstest;
using powerup::Kind;

// Each upper bound belongs to its own row: 0.2 still gives SHIELD and 0.2001 gives COIN_X2. The
// other two inputs shift the rows, so 0.6001 is SHOOTING with no shot waiting and SHIELD with one.
TEST(PowerUpKindTable, FirstMatchingRowAtEachBoundary) {
  struct Case {
    double r;
    bool shootReady;
    int boostCount;
    Kind kind;
  } cases[] = {
      {0.0, false, 0, powerup::SHIELD},
      {0.2, false, 0, powerup::SHIELD},
      {0.2001, false, 0, powerup::COIN_X2},
      {0.4, false, 0, powerup::COIN_X2},
      {0.4001, false, 0, powerup::MAGNET},
      {0.6, false, 0, powerup::MAGNET},
      {0.6001, false, 0, powerup::SHOOTING},
      {0.8, false, 0, powerup::SHOOTING},
      // A shot already waiting: a shield up to 0.7, coin doubling above.
      {0.6001, true, 0, powerup::SHIELD},
      {0.7, true, 0, powerup::SHIELD},
      {0.7001, true, 0, powerup::COIN_X2},
      {0.8, true, 0, powerup::COIN_X2},
      // Boosts while fewer than four were taken.
      {0.8001, false, 3, powerup::BOOST},
      {0.9999, true, 3, powerup::BOOST},
      // The fourth boost was the last.
      {0.8001, false, 4, powerup::SHOOTING},
      {0.86, false, 4, powerup::SHOOTING},
      {0.8601, false, 4, powerup::SHIELD},
      {0.8001, true, 4, powerup::SHIELD},
      {0.92, false, 4, powerup::SHIELD},
      {0.9201, false, 4, powerup::MAGNET},
      {0.9999, true, 4, powerup::MAGNET},
  };
  for (const auto& c : cases) {
    // All cases share one expectation, so the trace is what tells which row failed.
    SCOPED_TRACE(testing::Message() << "r " << c.r << " ready " << c.shootReady << " boosts "
                                    << c.boostCount);
    EXPECT_EQ(powerup::kindFor(c.r, c.shootReady, c.boostCount), c.kind);
  }
}

// The HUD as the rules see it, counting what they ask of it.
class FakeHud : public FlightHud {
 public:
  void updateValues(int, int, float) override {}
  // shootEnabled and shootRequested are inherited from FlightHud, where the rules read them;
  // button, x2 and the opacities exist only here, for the tests to look at.
  void setBulletButton() override {
    button = true;
    shootEnabled = true;
    buttonOpacity = kShootOpacity;
  }
  void setShootButtonOpacity(uint8_t o) override {
    // An opacity set while no button is shown is dropped, so buttonOpacity keeps the value of the
    // last shown button.
    if (button) buttonOpacity = o;
  }
  void removeBulletButton() override {
    button = false;
    // The request is cleared along with the permission, so a tap left over from this button cannot
    // fire the next one's shot.
    shootEnabled = shootRequested = false;
  }
  void coinX2(bool on) override { x2 = on; }
  void setFlightButtonsOpacity(uint8_t o) override { flightOpacity = o; }
  void setRunElementsVisible(bool) override {}
  void restoreFlightButtons() override { flightOpacity = 255; }
  const zx::Node* flightButton(bool) const override { return nullptr; }
  const zx::Node* shootButtonNode() const override { return nullptr; }
  bool button = false;
  bool x2 = false;
  int buttonOpacity = 0;
  int flightOpacity = 255;
};

// A play field with its rules, a stand-in HUD and the results panel.
class PowerUps : public PlayField {
 protected:
  // The images and the copter's outline file are written before GameLayer::create, which builds
  // the copter from them. The rules come before the obstacle controller, which is constructed from
  // them.
  void SetUp() override {
    PlayField::SetUp();
    for (const char* f : {"shieldcoin.png", "boostcoin.png", "shootcoin.png", "coinsx2.png"})
      fakeFrame(f, 32, 32);
    writePng(assets.path + "/magCoin.png", 32, 32);
    fakeFrame("shield.png", 60, 60);
    fakeFrame("boost.png", 120, 30);
    fakeFrame("shooting.png", 24, 12);
    for (int k = 1; k <= 3; ++k) fakeFrame("copter1" + std::to_string(k) + ".png", 60, 40);
    assets.write("Cop.json", flighttest::kCopJson);
    field = GameLayer::create();
    // Stops here if no outline was loaded, because copterMask and copterCategory read
    // fixtures.front(), which must not be called on an empty list.
    ASSERT_FALSE(field->copter->fixtures.empty());
    hud = std::make_unique<FakeHud>();
    gameOver = GameOverLayer::create();
    gameOver->gameLayer = field.get();
    gameOver->setVisible(false);
    field->gameOverLayer = gameOver.get();
    // The field gets a plain pointer and the fixture keeps ownership, which is why TearDown
    // releases the field before the panel and the HUD.
    field->hudLayer = hud.get();
    field->gameController = std::make_unique<GameController>(field.get());
    field->obstacleController = std::make_unique<ObstacleController>(field->gameController.get());
    rules = field->gameController.get();
    copter = field->copter.get();
  }
  void TearDown() override {
    resetWorld();  // the rocks a test took go back while their world stands
    field.reset();
    gameOver.reset();
    hud.reset();
    PlayField::TearDown();
  }
  // One physics step of the play field's world, as its update takes it.
  void physicsStep() {
    // The listener has to hear of the new step before Step runs, since Step is what calls it back
    // with the contacts.
    field->contactListener->beginStep();
    field->physicsWorld->Step(1.0f / 60, 8, 3);
  }
  // One frame of the rules' power-up work at a distance, the step update runs.
  void frameAt(int distance) {
    // The distance is simply set, so a test can jump over metres at will. No physics runs here:
    // bodies stay where they are unless the test also calls physicsStep.
    rules->distance = distance;
    rules->stepPowerUps();
  }
  // A pickup of `kind` touched by the copter at `distance`.
  void pickUp(Kind kind, int distance, int lane = 1) {
    // Skips the physics: the pickup is placed away from the copter and given the name a real touch
    // would give it, then one frame of rules collects it. That frame counts, so a boost has
    // already wound down by one step when this returns.
    rules->distance = distance;
    rules->placePowerUp(zx::Vec2(1000, 500), lane, kind);
    // A fatal assertion in a helper leaves only the helper, so the test that called it would still
    // run on.
    ASSERT_TRUE(rules->slots[lane].sprite);
    rules->slots[lane].sprite->setName(marker::POWERUP);
    frameAt(distance);
    EXPECT_FALSE(rules->slots[lane].sprite) << "a collected pickup goes";
  }
  uint16_t copterMask() const { return copter->fixtures.front()->GetFilterData().maskBits; }
  uint16_t copterCategory() const { return copter->fixtures.front()->GetFilterData().categoryBits; }

  zx::Ptr<GameLayer> field;
  std::unique_ptr<FakeHud> hud;
  zx::Ptr<GameOverLayer> gameOver;
  GameController* rules = nullptr;
  Copter* copter = nullptr;
};

// The wait is counted from the start of the run and then from the lane's last pickup: 149 is too
// early, 150 places one, 299 is too early again and 300 is the next chance.
TEST_F(PowerUps, PlacementWaitsHundredFiftyMetresPerLane) {
  const zx::Vec2 at(900, 400);
  auto placed = [&](int lane) { return rules->slots[lane].sprite != nullptr; };
  rules->distance = 149;
  rules->placePowerUps(at, 1);
  EXPECT_FALSE(placed(1)) << "none in the first 150 m";
  rules->distance = 150;
  rules->placePowerUps(at, 1);
  ASSERT_TRUE(placed(1));
  // Kept only to compare identity; the sprite is not used through this pointer after the slot is
  // refilled.
  const zx::Sprite* first = rules->slots[1].sprite.get();
  rules->distance = 299;
  rules->placePowerUps(zx::Vec2(1500, 400), 1);
  EXPECT_EQ(rules->slots[1].sprite.get(), first) << "no second pickup within 150 m of the last";
  EXPECT_EQ(rules->slots[1].distance, 150);
  rules->placePowerUps(at, 2);
  EXPECT_TRUE(placed(2)) << "each lane counts for itself";
  rules->distance = 300;
  // A zero in either coordinate stands for a batch without a place, so both are tried. Neither may
  // use up the chance at 300 m, which the next call takes.
  rules->placePowerUps(zx::Vec2(0, 400), 1);
  rules->placePowerUps(zx::Vec2(1500, 0), 1);
  EXPECT_EQ(rules->slots[1].distance, 150) << "a batch without a pickup place places nothing";
  rules->placePowerUps(zx::Vec2(1500, 420), 1);
  EXPECT_EQ(rules->slots[1].distance, 300);

  // The pickup as the contact rules expect it.
  const auto& slot = rules->slots[1];
  ASSERT_TRUE(slot.sprite && slot.body && slot.fixture);
  EXPECT_TRUE(slot.sprite->isVisible());
  EXPECT_EQ(slot.sprite->getTag(), kind::POWERUP);
  EXPECT_EQ(slot.sprite->getName(), "");
  EXPECT_EQ(slot.body->GetType(), b2_kinematicBody);
  EXPECT_TRUE(slot.body->IsEnabled());
  EXPECT_FLOAT_EQ(slot.body->GetPosition().x, 1500 / PTM);
  EXPECT_FLOAT_EQ(slot.body->GetPosition().y, 420 / PTM);
  // In Box2D two fixtures of no shared group meet only if each mask holds the other's category.
  // 0x0008 is the copter's category, so the pickup meets the copter and nothing else.
  EXPECT_EQ(slot.fixture->GetFilterData().categoryBits, 0x0080);
  EXPECT_EQ(slot.fixture->GetFilterData().maskBits, 0x0008);

  // Passed by: it goes once it is left of the view.
  rules->offset = zx::Vec2(1501, 0);
  // The offset is one pixel to the right of the pickup's x of 1500, the smallest whole step that
  // puts it behind the view's left edge.
  rules->checkPowerUps();
  EXPECT_FALSE(placed(1));
  EXPECT_FALSE(slot.body);
}

// Goes through a real contact, unlike pickUp: the step only renames the sprite, and the rules
// grant the effect and remove the body in the frame after it, when the world is no longer locked.
TEST_F(PowerUps, TheCopterTouchingAPickupCollectsIt) {
  rules->distance = 200;
  const zx::Vec2 at = copter->sprite->getPosition();
  rules->placePowerUp(at, 2, powerup::COIN_X2);
  physicsStep();
  ASSERT_EQ(rules->slots[2].sprite->getName(), marker::POWERUP);
  frameAt(200);
  EXPECT_TRUE(rules->coinX2Active);
  EXPECT_FALSE(rules->slots[2].sprite);
}

// Taken at 480, the doubling still holds at 580. The jump to 582 shows that the end is a
// comparison and not a match on one exact metre.
TEST_F(PowerUps, CoinDoublingRunsFromItsPickupToTheFirstFramePastHundredMetres) {
  pickUp(powerup::COIN_X2, 480);
  EXPECT_EQ(rules->coinMaker.coinMultiplier, 2);
  EXPECT_TRUE(hud->x2);
  frameAt(578);
  frameAt(580);
  EXPECT_TRUE(rules->coinX2Active) << "580 m: 100 m after";
  frameAt(582);  // a frame can skip 581
  EXPECT_FALSE(rules->coinX2Active);
  EXPECT_EQ(rules->coinMaker.coinMultiplier, 1);
  EXPECT_FALSE(hud->x2);
}

// The copter's name carries the shield's state. A hit writes SHIELD_COLLIDE or SHIELD_EXPLODE, and
// the next frame of rules answers with SHIELD_COLLIDED or SHIELD_EXPLODING. The test writes the
// hit names itself in place of the contacts.
TEST_F(PowerUps, ShieldTurnsRedAfterOneHitAndEndsTwelveMetresAfterTheSecond) {
  pickUp(powerup::SHIELD, 300);
  ASSERT_TRUE(rules->shieldActive);
  EXPECT_EQ(copter->sprite->getName(), marker::NEW_SHIELD);
  // The normal mask is 0x01A6; the shield takes out the bit 0x0004 and leaves rocks, pickups and
  // the ground.
  EXPECT_EQ(copterMask(), 0x01A2) << "gravity fields no longer pull";
  EXPECT_TRUE(rules->shieldSprite->isVisible());
  // Body and sprite are set apart on purpose. The shield must show the body's position, 10 m times
  // PTM, but the sprite's rotation of -17 degrees and not the body's 0.3 rad.
  copter->body->SetTransform(b2Vec2(10, 8), 0.3f);
  copter->sprite->setRotation(-17);
  frameAt(301);
  EXPECT_FLOAT_EQ(rules->shieldSprite->getPositionX(), 10 * PTM) << "it follows the copter";
  EXPECT_FLOAT_EQ(rules->shieldSprite->getRotation(), -17);

  copter->sprite->setName(marker::SHIELD_COLLIDE);  // first hit
  frameAt(310);
  EXPECT_EQ(copter->sprite->getName(), marker::SHIELD_COLLIDED);
  EXPECT_EQ(rules->shieldSprite->getColor(), zx::Color3B(255, 79, 79));

  copter->sprite->setName(marker::SHIELD_EXPLODE);  // second hit
  frameAt(400);
  EXPECT_EQ(copter->sprite->getName(), marker::SHIELD_EXPLODING);
  // The second hit was seen at 400, so 412 is the last metre with a shield and 413 the first
  // without.
  frameAt(412);
  EXPECT_TRUE(rules->shieldActive) << "12 m after the second hit it still holds";
  frameAt(413);
  EXPECT_FALSE(rules->shieldActive);
  EXPECT_EQ(copter->sprite->getName(), "");
  EXPECT_FALSE(rules->shieldSprite->isVisible());
  EXPECT_EQ(copterMask(), 0x01A6);
}

// The second hit at 305 would end the shield by 318. The new pickup at 311 has to clear that
// count, or the check at 330 would find no shield.
TEST_F(PowerUps, ANewShieldRepairsAHitOne) {
  pickUp(powerup::SHIELD, 300);
  copter->sprite->setName(marker::SHIELD_COLLIDE);
  frameAt(301);
  copter->sprite->setName(marker::SHIELD_EXPLODE);
  frameAt(305);
  frameAt(310);
  pickUp(powerup::SHIELD, 311, 2);
  EXPECT_EQ(copter->sprite->getName(), marker::NEW_SHIELD);
  EXPECT_EQ(rules->shieldSprite->getColor(), zx::Color3B::WHITE);
  EXPECT_EQ(rules->shieldSprite->getOpacity(), 255);
  EXPECT_EQ(rules->shieldEndStart, 0);
  frameAt(330);
  EXPECT_TRUE(rules->shieldActive) << "whole again: no end is counting";
}

// Follows one boost taken at 500 through wind-up, dash and flicker, with a magnet from 450
// underneath to show that a running effect is paused and later resumed.
TEST_F(PowerUps, BoostWindsUpDashesFlickersAndPutsEverythingBack) {
  pickUp(powerup::MAGNET, 450, 2);
  pickUp(powerup::BOOST, 500);
  EXPECT_EQ(rules->boostCount, 1);
  // Only the ground's bit is left, so rocks, pickups and gravity fields pass through the copter.
  EXPECT_EQ(copterMask(), 0x0100) << "nothing but the ground touches the boosting copter";
  EXPECT_TRUE(copter->thrustLocked);
  EXPECT_TRUE(hud->controlsLocked);
  EXPECT_EQ(hud->flightOpacity, 60);
  EXPECT_EQ(field->physicsWorld->GetGravity().y, 0);
  EXPECT_FALSE(rules->magnetSprite->isVisible()) << "the magnet pauses";
  EXPECT_FALSE(rules->magnetBody->IsEnabled());

  // Wind-up: a hundredth less each frame, down to a fifth, gliding at 10 m/s.
  int windUp = 1;
  // From 1.0 down to 0.2 in steps of 0.01 takes 80 frames, and the next one starts the dash by
  // lifting the time scale above 1. The count begins at 1 because pickUp already ran the first of
  // these frames.
  while (field->timeScale <= 1.0f && windUp < 200) {
    frameAt(501);
    ++windUp;
  }
  EXPECT_NEAR(windUp, 81, 2);
  EXPECT_NEAR(copter->body->GetLinearVelocity().x, 10, 1e-4);
  EXPECT_FLOAT_EQ(field->timeScale, 1.2f) << "the dash starts at 1.1 and gains 0.1 in the same frame";
  EXPECT_TRUE(field->camera->shaking);
  EXPECT_FLOAT_EQ(field->camera->noiseX, 0);
  EXPECT_FLOAT_EQ(field->camera->noiseY, H / 100);
  EXPECT_TRUE(rules->boostSprite->isVisible());
  for (int i = 0; i < 60; ++i) frameAt(520);
  // From 1.2, 38 frames of 0.1 reach 5.0, so 60 frames are enough to show that the growth stops;
  // the tolerance leaves room for one step beyond.
  EXPECT_NEAR(field->timeScale, 5.0f, 0.11f) << "up to about five times speed";
  EXPECT_FLOAT_EQ(rules->boostSprite->getPositionX(),
                  copter->sprite->getPositionX() + 0.3f * copter->sprite->getContentSize().width);

  // The dash ends 150 m after the pickup at 500, and the flicker lasts another 20 m: 670 is its
  // last metre and 671 the first after the boost.
  frameAt(649);
  EXPECT_GT(field->timeScale, 1.0f) << "149 m after the pickup it still dashes";
  frameAt(650);
  EXPECT_FLOAT_EQ(field->timeScale, 1.0f) << "flicker at normal speed";
  EXPECT_FALSE(copter->thrustLocked);
  EXPECT_FALSE(hud->controlsLocked);
  EXPECT_EQ(hud->flightOpacity, 255);
  EXPECT_EQ(field->physicsWorld->GetGravity().y, -10);
  EXPECT_FALSE(rules->boostSprite->isVisible());
  EXPECT_EQ(copterMask(), 0x0100) << "still untouchable, but for the ground";
  frameAt(670);
  EXPECT_TRUE(rules->boostActive);
  frameAt(671);
  EXPECT_FALSE(rules->boostActive);
  EXPECT_EQ(copterCategory(), 0x0008);
  EXPECT_EQ(copterMask(), 0x01A6);
  EXPECT_EQ(copter->sprite->getOpacity(), 255);

  // The magnet, begun at 450, pulls again and lasts 170 m longer.
  EXPECT_TRUE(rules->magnetSprite->isVisible());
  EXPECT_TRUE(rules->magnetBody->IsEnabled());
  // The start moves from 450 to 620, 170 m for the boost. The magnet's own 100 m then run to 720,
  // and 721 ends it.
  EXPECT_EQ(rules->magnetStart, 620);
  frameAt(720);
  EXPECT_TRUE(rules->magnetActive);
  frameAt(721);
  EXPECT_FALSE(rules->magnetActive);
  EXPECT_FALSE(rules->magnetBody->IsEnabled());
}

TEST_F(PowerUps, MagnetFieldFollowsTheCopterAndPullsCoins) {
  pickUp(powerup::MAGNET, 200);
  const b2Vec2 cp = copter->body->GetPosition();
  frameAt(201);
  EXPECT_FLOAT_EQ(rules->magnetBody->GetPosition().x, cp.x);
  EXPECT_FLOAT_EQ(rules->magnetSprite->getPositionY(), cp.y * PTM);
  EXPECT_EQ(rules->magnetSprite->getTag(), kind::MAGNET);
  const auto& f = rules->magnetBody->GetFixtureList()->GetFilterData();
  EXPECT_EQ(f.categoryBits, 0x0010);
  // Pickups carry the category 0x0080 too, but their mask lacks the magnet's 0x0010, so the
  // magnet's field does not touch a power-up.
  EXPECT_EQ(f.maskBits, 0x0080);
  // The field is 200 * 1.8 = 360 px across; half of that, divided by PTM, is the radius in metres.
  EXPECT_FLOAT_EQ(rules->magnetBody->GetFixtureList()->GetShape()->m_radius, 200 * 1.8f / (2 * PTM));
  frameAt(300);
  EXPECT_TRUE(rules->magnetActive);
  frameAt(301);
  EXPECT_FALSE(rules->magnetActive);
  EXPECT_FALSE(rules->magnetSprite->isVisible());
}

TEST_F(PowerUps, ABulletThatLeavesTheScreenUsesUpTheShot) {
  pickUp(powerup::SHOOTING, 200);
  ASSERT_TRUE(rules->shootReady);
  EXPECT_TRUE(hud->button);
  // Stands for the tap on the shoot button; the next frame of rules turns it into a bullet.
  hud->shootRequested = true;
  frameAt(201);
  ASSERT_TRUE(rules->bulletFlying);
  EXPECT_FALSE(hud->button) << "one pickup, one bullet";
  EXPECT_EQ(rules->bulletSprite->getTag(), kind::BULLET);
  const auto& f = rules->bulletBody->GetFixtureList()->GetFilterData();
  EXPECT_EQ(f.categoryBits, 0x0040);
  // 0x0026 is the copter's 0x01A6 without 0x0080 and 0x0100, so a bullet flies through pickups and
  // the ground.
  EXPECT_EQ(f.maskBits, 0x0026);
  int frames = 0;
  // The physics moves the bullet and the rules then notice that it left the view, so both run each
  // time. The distance stands still, which keeps the flight time a matter of speed alone.
  while (rules->shootReady && frames < 200) {
    physicsStep();
    frameAt(201);
    ++frames;
  }
  // From just ahead of the copter to the right edge, 20 m away, at 30 m/s.
  const float startX = copter->sprite->getPositionX() + 0.2f * copter->sprite->getContentSize().width;
  // Pixels over PTM give metres, over 30 m/s seconds, times 60 frames: 18 m, for instance, take 36
  // frames.
  EXPECT_NEAR(frames, (W - startX) / PTM / 30 * 60, 2);
  EXPECT_FALSE(rules->bulletFlying);
  EXPECT_FALSE(rules->bulletSprite->isVisible());
  EXPECT_FALSE(rules->bulletBody->IsEnabled());
  pickUp(powerup::SHOOTING, 202);
  EXPECT_TRUE(rules->shootReady) << "spent, so a new pickup gives a new shot";
}

// Sprite positions and the copter share one coordinate system, so the start point is expected
// without the origin in it. Each origin differs from the others in one axis to expose an offset
// added by mistake.
TEST_F(PowerUps, TheShotStartsJustAheadOfTheCopterWhateverTheVisibleOrigin) {
  for (const zx::Vec2 origin : {zx::Vec2(0, 0), zx::Vec2(0, 171), zx::Vec2(380, 0)}) {
    SCOPED_TRACE(testing::Message() << "origin " << origin.x << ", " << origin.y);
    rules->origin = origin;
    pickUp(powerup::SHOOTING, 200);
    hud->shootRequested = true;
    frameAt(201);
    ASSERT_TRUE(rules->bulletFlying);
    const zx::Vec2 cp = copter->sprite->getPosition();
    const zx::Vec2 at(cp.x + 0.2f * copter->sprite->getContentSize().width, cp.y);
    EXPECT_EQ(rules->bulletSprite->getPosition(), at);
    EXPECT_FLOAT_EQ(rules->bulletBody->GetPosition().x * PTM, at.x);
    EXPECT_FLOAT_EQ(rules->bulletBody->GetPosition().y * PTM, at.y);
    // Takes back the flying bullet and the spent button, so the next origin starts with no shot
    // running.
    rules->reInit();
  }
}

TEST_F(PowerUps, AGravityFieldBendsTheBulletAndTheFirstRockStopsIt) {
  auto fly = [&] {
    for (int i = 0; i < 60 && rules->shootReady; ++i) {
      physicsStep();
      frameAt(200);
    }
  };
  pickUp(powerup::SHOOTING, 200);
  // Fires directly, with no tap and no frame of rules in between.
  rules->setBullet();
  const zx::Vec2 start = rules->bulletSprite->getPosition();
  BaseRock* gravity = takeRock(1);
  ASSERT_TRUE(gravity);
  // The field lies ahead of and above the bullet's level path, so only its pull can lift the
  // bullet.
  gravity->setPosition(start.x + 150, start.y + 60);
  float highest = start.y;
  for (int i = 0; i < 60 && rules->shootReady; ++i) {
    physicsStep();
    frameAt(200);
    highest = std::max(highest, rules->bulletSprite->getPositionY());
  }
  EXPECT_GT(highest, start.y + 10) << "pulled toward the field above its path";
  EXPECT_FALSE(rules->shootReady);

  // Moved far away so that the second bullet flies level into the rocks.
  gravity->setPosition(-2000, -2000);
  pickUp(powerup::SHOOTING, 210);
  rules->setBullet();
  BaseRock* first = takeRock(0);
  BaseRock* second = takeRock(0);
  // Both rocks stand on the bullet's line, 100 px apart. If the bullet lived on after the first,
  // it would reach the second within the same flight.
  first->setPosition(start.x + 200, start.y);
  second->setPosition(start.x + 300, start.y);
  fly();
  EXPECT_FALSE(rules->shootReady) << "the hit used up the shot";
  EXPECT_EQ(first->sprite->getName(), marker::EXPLODE);
  EXPECT_EQ(second->sprite->getName(), "") << "one bullet, one hit";
  EXPECT_FALSE(rules->bulletBody->IsEnabled());
}

// Puts all five effects in play at once and compares the heap count over 30 frames of physics and
// rules. One allocation anywhere in them fails the test.
TEST_F(PowerUps, RunningEffectsAllocateNothingFrameByFrame) {
  pickUp(powerup::SHIELD, 300);
  pickUp(powerup::COIN_X2, 300, 2);
  pickUp(powerup::MAGNET, 300, 3);
  pickUp(powerup::SHOOTING, 300);
  // The shot is fired before the boost is taken, since a boost disables shooting.
  rules->setBullet();
  pickUp(powerup::BOOST, 301, 2);
  // The wind-up takes about 81 frames, so 100 lead safely into the dash, which the assertion below
  // confirms.
  for (int i = 0; i < 100; ++i) frameAt(302);  // into the dash
  ASSERT_GT(field->timeScale, 1.0f);
  // The same frames once unmeasured: the counter sees malloc too, and this
  // young world's broad phase still grows its pair buffer in them.
  for (int i = 0; i < 30; ++i) {
    physicsStep();
    frameAt(303);
  }
  const long before = heapAllocations();
  for (int i = 0; i < 30; ++i) {
    physicsStep();
    frameAt(303);
  }
  EXPECT_EQ(heapAllocations() - before, 0);
}

// --- meetings ---------------------------------------------------------------

TEST_F(PowerUps, ABoostDimsAReadyShotAndGivesItBackAfter) {
  pickUp(powerup::SHOOTING, 200);
  pickUp(powerup::BOOST, 210, 2);
  EXPECT_FALSE(hud->shootEnabled);
  EXPECT_EQ(hud->buttonOpacity, 60);
  hud->shootRequested = true;  // a tap that cannot count
  frameAt(211);
  EXPECT_FALSE(rules->bulletFlying);
  frameAt(381);
  EXPECT_FALSE(rules->boostActive);
  EXPECT_TRUE(hud->shootEnabled);
  EXPECT_EQ(hud->buttonOpacity, FlightHud::kShootOpacity);
}

TEST_F(PowerUps, ABoostWhileTheBulletFliesLeavesNoSecondShot) {
  pickUp(powerup::SHOOTING, 200);
  rules->setBullet();
  pickUp(powerup::BOOST, 201, 2);
  // 201 plus 171 is the first metre after the boost.
  frameAt(372);
  EXPECT_FALSE(rules->boostActive);
  EXPECT_FALSE(hud->shootEnabled) << "the shot is the bullet in flight";
  EXPECT_FALSE(hud->button);
  hud->shootRequested = true;
  frameAt(373);
  // No physics step has run, so the bullet still hangs where it started; the request must neither
  // replace it nor bring back a button.
  EXPECT_TRUE(rules->bulletFlying);
}

TEST_F(PowerUps, ASecondPickupOfARunningKind) {
  pickUp(powerup::SHOOTING, 200);
  pickUp(powerup::SHOOTING, 201, 2);
  EXPECT_TRUE(hud->button);
  pickUp(powerup::COIN_X2, 210);
  pickUp(powerup::COIN_X2, 260, 2);
  EXPECT_EQ(rules->coinX2Start, 260) << "doubling starts over";
  pickUp(powerup::MAGNET, 270);
  pickUp(powerup::MAGNET, 280, 2);
  EXPECT_EQ(rules->magnetStart, 280);
  frameAt(370);
  EXPECT_TRUE(rules->magnetActive);

  // Two boosts touched in one step are one boost.
  rules->distance = 400;
  // Both pickups are marked before a single frame of rules runs, as if touched together. Counting
  // them twice would waste one of the four boosts a run allows.
  rules->placePowerUp(zx::Vec2(900, 300), 1, powerup::BOOST);
  rules->placePowerUp(zx::Vec2(900, 500), 2, powerup::BOOST);
  rules->slots[1].sprite->setName(marker::POWERUP);
  rules->slots[2].sprite->setName(marker::POWERUP);
  frameAt(400);
  EXPECT_EQ(rules->boostCount, 1);
}

// All three are taken at 300, the boost first. The magnet's 100 m would be long gone by 471, so
// finding it on there shows that its metres did not run out under the boost.
TEST_F(PowerUps, PickupsTakenDuringABoostWaitForItsEnd) {
  pickUp(powerup::BOOST, 300);
  pickUp(powerup::SHIELD, 300, 2);  // touched in the same step as the boost
  pickUp(powerup::MAGNET, 300, 3);
  EXPECT_FALSE(rules->shieldSprite->isVisible());
  EXPECT_EQ(copterMask(), 0x0100) << "the shield does not give the boosting copter a body";
  EXPECT_FALSE(rules->magnetBody->IsEnabled());
  frameAt(471);
  EXPECT_FALSE(rules->boostActive);
  EXPECT_TRUE(rules->shieldSprite->isVisible());
  // The shield's own mask comes back here and not the normal 0x01A6, because the shield taken in
  // the boost is now in force.
  EXPECT_EQ(copterMask(), 0x01A2);
  EXPECT_TRUE(rules->magnetBody->IsEnabled());
}

// Blink and boost both set the copter's filter: 0x0180 leaves pickups and the ground, 0x0100 the
// ground alone. While both run the boost's stricter one has to win, whichever ends first.
TEST_F(PowerUps, ABoostDuringThePostContinueBlinkKeepsTheCopterUntouchable) {
  field->blinking = true;
  field->continuePoint = copter->sprite->getPosition();
  pickUp(powerup::BOOST, 300);
  field->update(1.0f / 60);
  EXPECT_EQ(copterMask(), 0x0100) << "the blink does not hand pickups back to a boosting copter";
  // Moving the starting point back two screens puts the copter past the one screen that the blink
  // lasts, without flying it.
  field->continuePoint.x -= 2 * W;  // the blink is over
  field->update(1.0f / 60);
  EXPECT_FALSE(field->blinking);
  EXPECT_EQ(copterMask(), 0x0100);

  // A boost that ends while the copter still blinks leaves it blinking's filter.
  field->blinking = true;
  field->continuePoint = copter->sprite->getPosition();
  frameAt(471);
  EXPECT_FALSE(rules->boostActive);
  // The boost must not restore the normal mask here, or rocks could hit a copter that still
  // blinks.
  EXPECT_EQ(copterMask(), 0x0180);
}

// The ground holds the copter in every phase of every effect: flown by the
// main loop, diving at 10 m/s from 150 px above the ground (dive held), it
// never passes through it.
TEST_F(PowerUps, TheGroundHoldsTheCopterThroughEveryPhaseOfEveryEffect) {
  struct Case {
    const char* name;
    int kind;      // the power-up taken at 500 m, -1 for none
    bool dash;     // flown on until the boost's dash
    int distance;  // the metres the counter then stays at
    bool blinking;
  } cases[] = {
      {"boost wind-up", powerup::BOOST, false, 501, false},
      {"boost dash", powerup::BOOST, true, 520, false},
      {"boost flicker", powerup::BOOST, false, 655, false},
      {"shield", powerup::SHIELD, false, 501, false},
      {"post-continue blink", -1, false, 501, true},
      {"boost flicker in the blink", powerup::BOOST, false, 655, true},
  };
  const zx::Sprite& piece = *field->world->ground[0];
  const float groundTop = 0.65f * piece.getContentSize().height;  // the ground body's top, in px
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rules, copter and world are all put back before each case, so no filter, time scale or
    // position leaks in from the one before.
    rules->reInit();
    copter->reInit();
    field->world->setPos();  // the ground back under the copter, as a retry puts it
    field->blinking = c.blinking;
    // The blink lasts one screen from here. The dive's 100 frames at 10 m/s cover about 17 m of
    // the screen's 20, so the copter blinks all the way down.
    field->continuePoint = copter->sprite->getPosition();
    // Here the main loop runs, so the metres are given through the HUD. FakeHud::updateValues does
    // nothing, and the number set stays put, which holds each effect in its phase for the whole
    // dive.
    hud->distance = 500;
    if (c.kind >= 0) pickUp(static_cast<Kind>(c.kind), 500);
    // Runs only for the dash case: the distance stays at 500 while frames wind the boost up, until
    // the time scale passes 1.
    for (int n = 0; c.dash && field->timeScale <= 1.0f && n < 200; ++n) field->update(1.0f / 60);
    // With the boost taken at 500, 501 is in the wind-up, 520 in the dash and 655 in the flicker
    // between 650 and 670.
    hud->distance = c.distance;
    copter->body->SetTransform(b2Vec2(copter->body->GetPosition().x, (groundTop + 150) / PTM), 0);
    copter->body->SetLinearVelocity(b2Vec2(10, -10));
    copter->diveHeld = true;
    float lowest = groundTop + 150;
    for (int n = 0; n < 100; ++n) {
      field->update(1.0f / 60);
      // The lowest point of the whole dive is kept, so a copter that dips through the ground and
      // comes back up is caught as well.
      lowest = std::min(lowest, copter->sprite->getPositionY());
    }
    EXPECT_GT(lowest, groundTop) << "through the ground";
    copter->diveHeld = false;
  }
}

// Rock and fireball are both laid on the copter so that a single step reports both contacts. Each
// of them is used up, yet the shield may move on by one stage only; two stages would already start
// its end.
TEST_F(PowerUps, ARockAndAFireballInOneStepAreOneShieldHit) {
  pickUp(powerup::SHIELD, 300);
  const zx::Vec2 c = copter->sprite->getPosition();
  BaseRock* rock = takeRock(0);
  rock->setPosition(c.x, c.y);
  FireBall* ball = ObjectPool::getInstance()->getfireBall();
  ASSERT_TRUE(ball);
  ball->sprite->setPosition(c);
  // Sprite and body are placed separately, since no frame of the main loop runs to bring them
  // together.
  ball->body->SetTransform(b2Vec2(c.x / PTM, c.y / PTM), 0);
  physicsStep();
  EXPECT_EQ(rock->sprite->getName(), marker::EXPLODE);
  EXPECT_EQ(ball->sprite->getName(), marker::DELETE);
  frameAt(300);
  EXPECT_EQ(copter->sprite->getName(), marker::SHIELD_COLLIDED) << "hit once, not gone";
  EXPECT_TRUE(rules->shieldActive);
  EXPECT_FALSE(gameOver->isScheduled("gameOver")) << "no run end";
  // The pool is shared by all tests, so the ball is handed back here; the rock goes back in
  // TearDown through resetWorld.
  ObjectPool::getInstance()->returnfireBall(ball);
}

// The crash name is set before the pickup is collected. The pickup still disappears, but writing
// NEW_SHIELD over EXPLODE would undo the crash.
TEST_F(PowerUps, APickupTouchedInTheCrashStepGrantsNothing) {
  copter->sprite->setName(marker::EXPLODE);  // a fireball hit it in this step
  pickUp(powerup::SHIELD, 300);
  EXPECT_FALSE(rules->shieldActive);
  EXPECT_EQ(copter->sprite->getName(), marker::EXPLODE) << "the copter still goes down";
}

// At 4000 m the boost from 3950 is only 50 m old and would dash on to 4100. The goal has to stop
// it and restore time scale, gravity, image and sound.
TEST_F(PowerUps, TheGoalEndsARunningBoost) {
  pickUp(powerup::BOOST, 3950);
  for (int i = 0; i < 100; ++i) frameAt(3960);
  ASSERT_GT(field->timeScale, 1.0f);
  rules->distance = 4000;
  rules->checkGameComplete();
  EXPECT_FALSE(rules->boostActive);
  EXPECT_FLOAT_EQ(field->timeScale, 1.0f);
  EXPECT_EQ(field->physicsWorld->GetGravity().y, -10);
  EXPECT_FALSE(rules->boostSprite->isVisible());
  EXPECT_FALSE(SoundManager::getInstance()->isPlaying(SoundManager::BOOST));
}

TEST_F(PowerUps, RetryAfterAShieldedHeightLimitDeathStartsAsAFirstRun) {
  pickUp(powerup::SHIELD, 300);
  pickUp(powerup::COIN_X2, 300, 2);
  pickUp(powerup::SHOOTING, 300, 3);
  copter->climbHeld = true;
  // Climbs along at 3.5 screens of height, one metre per pass; W / 20 is a metre in pixels, so
  // offset and distance agree. Within these 20 passes the height limit brings the copter down.
  for (int d = 300; d <= 319; ++d) {
    rules->distance = d;
    rules->offset = zx::Vec2(float(d) * W / 20, 3.5f * H);
    rules->checkCopterLimit();
  }
  ASSERT_EQ(copter->sprite->getName(), marker::EXPLODE);
  // The crash name has replaced the shield's, which is kept aside. The retry has to drop the
  // shield all the same.
  EXPECT_EQ(copter->savedName, marker::NEW_SHIELD);
  field->retry();
  // The shield had removed the bit 0x0004 from the mask; a retry that forgot to restore it would
  // leave the new run without gravity pull.
  EXPECT_EQ(copterMask(), 0x01A6) << "gravity fields pull the next run's copter again";
  EXPECT_EQ(copterCategory(), 0x0008);
  EXPECT_FALSE(copter->climbHeld || copter->diveHeld || copter->thrustLocked);
  EXPECT_FLOAT_EQ(field->timeScale, 1.0f);
  EXPECT_FALSE(rules->shieldActive || rules->coinX2Active || rules->shootReady || rules->boostActive);
  EXPECT_FALSE(rules->shieldSprite->isVisible());
  EXPECT_FALSE(hud->button || hud->x2);
  EXPECT_EQ(rules->coinMaker.coinMultiplier, 1);
  for (const auto& slot : rules->slots) EXPECT_FALSE(slot.sprite);
}

// Breaks off in the dash, after the 100 frames, when time scale, gravity, filter and controls are
// all changed. The count returns to 0 too, so the new run has its four boosts again.
TEST_F(PowerUps, RetryInTheMiddleOfABoostPutsTheWorldBack) {
  pickUp(powerup::BOOST, 300);
  for (int i = 0; i < 100; ++i) frameAt(310);
  field->retry();
  EXPECT_FLOAT_EQ(field->timeScale, 1.0f);
  EXPECT_EQ(field->physicsWorld->GetGravity().y, -10);
  EXPECT_FALSE(copter->thrustLocked);
  EXPECT_FALSE(hud->controlsLocked);
  EXPECT_EQ(copterMask(), 0x01A6);
  EXPECT_EQ(copterCategory(), 0x0008);
  EXPECT_EQ(rules->boostCount, 0);
  EXPECT_FALSE(rules->boostSprite->isVisible());
}

// cleanUp hides the effects without ending them: continueGame brings them back with no new pickup.
TEST_F(PowerUps, RunEndHidesShieldAndMagnetAndAContinueShowsThem) {
  pickUp(powerup::SHIELD, 300);
  pickUp(powerup::MAGNET, 300, 2);
  rules->cleanUp();
  EXPECT_FALSE(rules->shieldSprite->isVisible());
  EXPECT_FALSE(rules->magnetSprite->isVisible());
  EXPECT_FALSE(rules->magnetBody->IsEnabled()) << "no pull while the copter lies wrecked";
  field->continueGame();
  EXPECT_TRUE(rules->shieldSprite->isVisible());
  EXPECT_TRUE(rules->magnetSprite->isVisible());
  EXPECT_TRUE(rules->magnetBody->IsEnabled());
}

TEST_F(PowerUps, ACrashWhileTheMagnetPullsEndsTheRunInsideTheStep) {
  // The run end comes from the contact listener, inside the world's step,
  // where Box2D refuses any body change: the pull goes off a frame later.
  pickUp(powerup::MAGNET, 300);
  frameAt(301);
  ASSERT_TRUE(rules->magnetBody->IsEnabled());
  // SetUp gives the panel to the field only; the listener needs it as well to report the crash.
  field->contactListener->gameOverLayer = gameOver.get();
  const zx::Vec2 c = copter->sprite->getPosition();
  BaseRock* rock = takeRock(0);
  rock->setPosition(c.x, c.y);
  physicsStep();
  EXPECT_EQ(copter->sprite->getName(), marker::EXPLODE);
  EXPECT_TRUE(gameOver->isScheduled("gameOver")) << "the run ended";
  EXPECT_FALSE(rules->magnetSprite->isVisible());
  // This is the frame after the step. The world is unlocked again, so the body that only lost its
  // image during the crash can now be disabled.
  rules->update(field->cameraOffset);
  EXPECT_FALSE(rules->magnetBody->IsEnabled()) << "no pull while the copter lies wrecked";
  field->continueGame();
  EXPECT_TRUE(rules->magnetBody->IsEnabled());
}

TEST_F(PowerUps, TraceNamesTheSlotsTheEffectsAndTheirPhases) {
  pickUp(powerup::SHIELD, 300);
  pickUp(powerup::BOOST, 310, 2);
  rules->distance = 311;
  // Placed but not collected, and no frame of rules follows, so it shows up in its slot and the
  // boost's wind-up stays at one step.
  rules->placePowerUp(zx::Vec2(1234, 567), 3, powerup::MAGNET);
  rapidjson::StringBuffer buffer;
  Trace::Writer w(buffer);
  // The trace writes keys and values only, so the caller has to open and close the object around
  // them.
  w.StartObject();
  rules->writePowerUpTrace(w);
  w.EndObject();
  const std::string json = buffer.GetString();
  // The slots are written in lane order with null for an empty one, so the pickup of lane 3 is the
  // fourth entry.
  EXPECT_NE(json.find(R"("powerups":[null,null,null,{"kind":"magnet","x":1234.0,"y":567.0},null])"),
            std::string::npos)
      << json;
  EXPECT_NE(json.find(R"({"effect":"shield","start":300,"phase":"unhit"})"), std::string::npos) << json;
  EXPECT_NE(json.find(R"({"effect":"boost","start":310,"phase":"windup"})"), std::string::npos) << json;
  // Only the frame inside pickUp has run since the boost began: 1.0 less one step of 0.01.
  EXPECT_NE(json.find(R"("timeScale":0.99)"), std::string::npos) << json;
}

}  // namespace
