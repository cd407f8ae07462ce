/*
 * Drives a real Copter in a Box2D world and checks the forces, tilt, sounds, filters and state
 * changes it produces. A test sets the control flags and the body's state, calls move(), and reads
 * the result from the body, the sprite or the sound manager. Forces cannot be read directly, so
 * one physics step turns them into a velocity change. The copter picks its model and outline while
 * it is constructed, so the profile and Cop.json must be written before build(). Several tables
 * run on one copter, so state carries over between cases unless the loop resets it.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <vector>

#include "app/ProfileKeys.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "flight/Copter.h"
#include "obstacles/BodySprite.h"
#include "tests/support/FlightTestSupport.h"

using flighttest::FlightFixture;

namespace {

constexpr float kDt = 1.0f / 60;

class CopterTest : public FlightFixture {
 protected:
  void SetUp() override {
    FlightFixture::SetUp();
    assets.write("Cop.json", flighttest::kCopJson);
    layer = zx::Layer::create();
  }
  // Gravity is zero by default so that a velocity change over a step comes from move() alone;
  // tests about settling or falling pass a real one.
  void build(b2Vec2 gravity = b2Vec2(0, 0)) {
    world = std::make_unique<b2World>(gravity);
    copter = std::make_unique<Copter>(layer.get(), world.get());
  }
  // The force and torque that one move() applied, read back from one
  // physics step (no gravity, nothing to touch).
  void measure(b2Vec2& force, float& torque) {
    // The force follows from mass times velocity change over time: a 2 kg body gaining 0.5 m/s in
    // 1/60 s was pushed with 60 N.
    b2Body* b = copter->body;
    const b2Vec2 v0 = b->GetLinearVelocity();
    copter->move(kDt);
    // Read after move(), unlike v0, because move() may set the spin directly near level; such a
    // jump must not be counted as torque.
    const float w1 = b->GetAngularVelocity();
    world->Step(kDt, 8, 3);
    const b2Vec2 v = b->GetLinearVelocity();
    force = b2Vec2((v.x - v0.x) * b->GetMass() / kDt, (v.y - v0.y) * b->GetMass() / kDt);
    // Box2D damps spin after integrating: w = (w1 + dt T / I) / (1 + dt d).
    const float wAfter = b->GetAngularVelocity() * (1 + kDt * b->GetAngularDamping());
    // GetInertia() is taken about the body's origin, but the body spins about its centre of mass,
    // so the parallel-axis share, mass times squared distance, comes off first.
    const float centreInertia = b->GetInertia() - b->GetMass() * b->GetLocalCenter().LengthSquared();
    torque = (wAfter - w1) * centreInertia / kDt;
  }
  // Stores "COPNUM" as an SQL literal of any type, as another tool might.
  void overwriteCopnum(const char* literal) {
    // The settings store must be closed before this runs, and a COPNUM row must already exist,
    // since an UPDATE without a matching row changes nothing and still returns SQLITE_OK. The
    // store is reopened at the end so that the next build() reads the new value.
    const std::string path = profile.path;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string sql = std::string("UPDATE settings SET value = ") + literal + " WHERE key = 'COPNUM'";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    zx::SettingsStore::getInstance().open(path);
  }
  zx::Ptr<zx::Layer> layer;
  // Declared before the copter so that it is destroyed after it: the copter's body belongs to this
  // world.
  std::unique_ptr<b2World> world;
  std::unique_ptr<Copter> copter;
};

enum class Control { NONE, CLIMB, DIVE };

// One flight situation and the force expected from it. Vertical values are in multiples of the
// aspect, 0.5625 here, so a vyInAspects of -12 means -6.75 m/s, and a fyHover of 1 means 85 x
// 0.5625 = 47.8 N upward.
struct ForceCase {
  const char* what;
  Control control;
  float vx;
  float vyInAspects;  // vertical speed as a multiple of the aspect
  bool locked;
  float fxExpect;
  float fyInThrust;  // vertical force: multiple of aspect x thrust
  float fyHover;     // plus a multiple of the hover force 85 x aspect
};

TEST_F(CopterTest, FlightForcesFollowControlSpeedAndLock) {
  build();
  // The limits are probed from both sides: climb thrust is already gone at exactly 10 aspects,
  // while dive thrust still pushes down at exactly -10 and turns into an upward brake at -12. The
  // lock removes vertical force but leaves the forward push of 50.
  const ForceCase cases[] = {
      {"climb below the climb limit", Control::CLIMB, 0, 0, false, 50, 1, 0},
      {"climb at the climb limit", Control::CLIMB, 0, 10, false, 50, 0, 0},
      {"climb while falling", Control::CLIMB, 0, -5, false, 50, 1, 0},
      {"climb locked", Control::CLIMB, 0, 0, true, 50, 0, 0},
      {"dive within its terminal speed", Control::DIVE, 0, -5, false, 50, -1, 0},
      {"dive at exactly the terminal speed", Control::DIVE, 0, -10, false, 50, -1, 0},
      {"dive past the terminal speed brakes", Control::DIVE, 0, -12, false, 50, 1, 0},
      {"dive locked", Control::DIVE, 0, -12, true, 50, 0, 0},
      {"hover while sinking", Control::NONE, 0, -1, false, 50, 0, 1},
      {"no hover while rising", Control::NONE, 0, 1, false, 50, 0, 0},
      {"hover locked", Control::NONE, 0, -1, true, 50, 0, 0},
      {"no forward push at top speed", Control::NONE, 10, 1, false, 0, 0, 0},
      {"forward push well below top speed", Control::CLIMB, 5, 0, false, 50, 1, 0},
  };
  const float a = copter->aspect;
  ASSERT_NEAR(a, 1080.0f / 1920.0f, 1e-6f);
  for (const auto& c : cases) {
    copter->climbHeld = c.control == Control::CLIMB;
    copter->diveHeld = c.control == Control::DIVE;
    copter->thrustLocked = c.locked;
    // The step inside measure() moves and may turn the body, so each case starts again level,
    // without spin and at its own speed.
    copter->body->SetTransform(b2Vec2(10, 10), 0);
    copter->body->SetAngularVelocity(0);
    copter->body->SetLinearVelocity(b2Vec2(c.vx, c.vyInAspects * a));
    b2Vec2 f;
    float torque;
    measure(f, torque);
    const float fy = c.fyInThrust * a * copter->thrust + c.fyHover * 85 * a;
    EXPECT_NEAR(f.x, c.fxExpect, 0.05f) << c.what;
    EXPECT_NEAR(f.y, fy, 0.05f) << c.what;
  }
  // Just below top speed the last push is cut so the copter lands on it.
  copter->body->SetLinearVelocity(b2Vec2(9.99f, 0));
  // From 9.99 to 10 m/s only 0.01 m/s is missing, which over 1/60 s takes 0.6 N per kilogram, far
  // less than the full 50 would give a light body.
  b2Vec2 f;
  float torque;
  measure(f, torque);
  EXPECT_LT(f.x, 50);
  EXPECT_NEAR(copter->body->GetLinearVelocity().x, 10, 1e-4f);
}

TEST_F(CopterTest, TiltTorquesByControlAndAngle) {
  build();
  // Negative body angles are nose-up here. Climbing steers into -20 to -15 degrees and diving into
  // 15 to 20, with a torque of 8.5 toward the band from either side and none within it. With no
  // control held, a tilt beyond 10 degrees is righted twice as hard, with 17.
  struct {
    const char* what;
    Control control;
    float degrees;
    float torque;
  } cases[] = {
      {"climb from level noses up", Control::CLIMB, 0, -8.5f},
      {"climb inside its band holds", Control::CLIMB, -17, 0},
      {"climb past its band turns back", Control::CLIMB, -25, 8.5f},
      {"dive from level noses down", Control::DIVE, 0, 8.5f},
      {"dive inside its band holds", Control::DIVE, 17, 0},
      {"dive past its band turns back", Control::DIVE, 25, -8.5f},
      {"level flight rights a steep nose-up", Control::NONE, -12, 17},
      {"level flight rights a steep nose-down", Control::NONE, 12, -17},
      {"between 1 and 10 degrees it drifts", Control::NONE, 5, 0},
  };
  for (const auto& c : cases) {
    copter->climbHeld = c.control == Control::CLIMB;
    copter->diveHeld = c.control == Control::DIVE;
    copter->body->SetTransform(b2Vec2(10, 10), c.degrees * b2_pi / 180);
    copter->body->SetLinearVelocity(b2Vec2(0, 0));
    // A little spin gives the damping correction in measure() something to undo, even where no
    // torque is expected.
    copter->body->SetAngularVelocity(0.1f);
    b2Vec2 f;
    float torque;
    measure(f, torque);
    EXPECT_NEAR(torque, c.torque, 0.05f) << c.what;
    // The sprite turns the opposite way to the body and is set by move(), before the step. That
    // order shows: a spin of 0.1 rad/s turns the body by about 0.1 degrees in one step, far
    // outside this tolerance.
    EXPECT_NEAR(copter->sprite->getRotation(), -c.degrees, 1e-3f) << c.what;
  }
  // Within a degree of level the spin is stopped outright.
  copter->climbHeld = copter->diveHeld = false;
  // Half a degree is inside the dead zone, so the spin of 2 must be exactly 0 straight after
  // move(), without a physics step.
  copter->body->SetTransform(b2Vec2(10, 10), 0.5f * b2_pi / 180);
  copter->body->SetAngularVelocity(2);
  copter->move(kDt);
  EXPECT_EQ(copter->body->GetAngularVelocity(), 0);
}

TEST_F(CopterTest, HeldControlsSettleTheTiltInTheirBands) {
  build(b2Vec2(0, -10));
  struct {
    Control control;
    float lo, hi;
  } cases[] = {{Control::CLIMB, -20, -15}, {Control::DIVE, 15, 20}};
  for (const auto& c : cases) {
    // Puts the copter back at its start, so the dive does not begin with the tilt left by the
    // climb.
    copter->reInit();
    copter->climbHeld = c.control == Control::CLIMB;
    copter->diveHeld = c.control == Control::DIVE;
    double sum = 0;
    int n = 0;
    for (int i = 0; i < 600; ++i) {
      copter->move(kDt);
      world->Step(kDt, 8, 3);
      // The first 5 of the 10 seconds are for settling. The rest is averaged because the tilt may
      // swing around the band; the mean may miss it by one degree, so a climb passes between -21
      // and -14.
      if (i >= 300) {
        sum += copter->body->GetAngle() * 180 / b2_pi;
        ++n;
      }
    }
    const double mean = sum / n;
    EXPECT_GE(mean, c.lo - 1) << int(c.control);
    EXPECT_LE(mean, c.hi + 1) << int(c.control);
  }
  // Released, the copter levels out again.
  copter->climbHeld = copter->diveHeld = false;
  for (int i = 0; i < 600; ++i) {
    copter->move(kDt);
    world->Step(kDt, 8, 3);
  }
  // Between 1 and 10 degrees no righting torque acts, so the copter may come to rest anywhere
  // below 10; the extra half degree allows for a small overshoot.
  EXPECT_LT(std::fabs(copter->body->GetAngle() * 180 / b2_pi), 10.5);
  // The forward push never drives it past top speed.
  EXPECT_NEAR(copter->body->GetLinearVelocity().x, 10, 1e-4f);
}

TEST_F(CopterTest, ExplosionContinueAndFreshRun) {
  build();
  copter->body->SetTransform(b2Vec2(12, 9), 0.2f);
  copter->body->SetLinearVelocity(b2Vec2(8, -3));
  // The name saved before the crash is what contGame() later puts back on the sprite, so a shield
  // survives a continue.
  copter->savedName = marker::NEW_SHIELD;
  copter->sprite->setName(marker::EXPLODE);
  copter->move(kDt);
  // Taken after move(), which brings position up to date with the body; the explosion is expected
  // at exactly this point.
  const zx::Vec2 crash = copter->position;
  EXPECT_EQ(copter->sprite->getName(), marker::EXPLODED);
  EXPECT_FALSE(copter->sprite->isVisible());
  EXPECT_FALSE(copter->body->IsEnabled());
  EXPECT_EQ(copter->explosion->getPosition(), crash);
  EXPECT_EQ(copter->explosion->getNumberOfRunningActions(), 1);
  EXPECT_EQ(copter->explosionWidth, 384);
  // An exploded copter is not exploded again.
  copter->move(kDt);
  EXPECT_EQ(copter->explosion->getNumberOfRunningActions(), 1);
  EXPECT_EQ(copter->sprite->getName(), marker::EXPLODED);

  // Both limits are set to wrong values so that the checks below prove contGame() restores them.
  copter->climbLimit = 0;
  copter->maxForwardSpeed = 30;
  copter->contGame(crash);
  EXPECT_TRUE(copter->sprite->isVisible());
  EXPECT_TRUE(copter->body->IsEnabled());
  EXPECT_EQ(copter->sprite->getName(), marker::NEW_SHIELD);
  EXPECT_EQ(copter->sprite->getPosition(), crash);
  EXPECT_FLOAT_EQ(copter->body->GetPosition().x, crash.x / copter->ptm);
  EXPECT_FLOAT_EQ(copter->body->GetAngle(), 0);
  EXPECT_FLOAT_EQ(copter->body->GetLinearVelocity().Length(), 0);
  EXPECT_FLOAT_EQ(copter->climbLimit, copter->normalClimbLimit);
  EXPECT_FLOAT_EQ(copter->maxForwardSpeed, 10);

  // Unlike a continue, a fresh run drops the saved name too, or the old shield would come back
  // with the next continue.
  copter->reInit();
  EXPECT_EQ(copter->sprite->getName(), "");
  EXPECT_EQ(copter->savedName, "");
  EXPECT_EQ(copter->sprite->getPosition(), copter->spawnPoint);
  EXPECT_EQ(copter->spawnPoint, zx::Vec2(144, 540));
  EXPECT_FLOAT_EQ(copter->body->GetPosition().y, 540 / copter->ptm);
}

TEST_F(CopterTest, RotorSoundFollowsFastClimbsAndDives) {
  build();
  auto* sm = SoundManager::getInstance();
  // The order of the steps matters, because a step may keep the sound chosen by the one before.
  // The marked copter shows this: with no control held an unmarked one would return to the hover
  // sound, but the fast sound left by the dive plays on.
  struct {
    const char* what;
    Control control;
    float vy;
    const char* name;
    bool slow, fast;
  } steps[] = {
      {"hovering", Control::NONE, 0, "", true, false},
      {"slow climb keeps the hover sound", Control::CLIMB, 2, "", true, false},
      {"fast climb", Control::CLIMB, 5, "", false, true},
      {"slow dive keeps the fast sound", Control::DIVE, -3, "", false, true},
      {"letting go switches back at once", Control::NONE, 2, "", true, false},
      {"fast dive", Control::DIVE, -5, "", false, true},
      {"a marked copter keeps its sound", Control::NONE, 0, marker::NEW_SHIELD, false, true},
      {"the explosion silences the rotor", Control::NONE, 0, marker::EXPLODE, false, false},
  };
  for (const auto& s : steps) {
    copter->climbHeld = s.control == Control::CLIMB;
    copter->diveHeld = s.control == Control::DIVE;
    copter->sprite->setName(s.name);
    copter->body->SetLinearVelocity(b2Vec2(0, s.vy));
    copter->move(kDt);
    EXPECT_EQ(sm->isPlaying(SoundManager::COPTERSOUND1), s.slow) << s.what;
    EXPECT_EQ(sm->isPlaying(SoundManager::COPTERSOUND2), s.fast) << s.what;
  }
}

// Only an owned model flies: a number that names an unowned model, a real
// number or one outside the catalogue falls back to the first owned one.
TEST_F(CopterTest, OnlyAnOwnedModelFlies) {
  struct Case {
    const char* what;
    const char* stored;  // SQL literal for "COPNUM"
    bool owned[5];
    int flown;
  } cases[] = {
      {"an owned pick", "3", {true, false, false, true, false}, 3},
      {"a real number naming an unowned model", "2.9", {true, false, false, false, false}, 0},
      {"an unowned pick, the first copter sold", "4", {false, false, true, false, false}, 2},
      {"out of the catalogue", "7", {false, true, false, false, false}, 1},
      {"nothing owned at all", "1", {false, false, false, false, false}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The flags persist in the profile between cases, so all five are written each time, the false
    // ones included.
    for (int i = 0; i < 5; ++i) profile::set(profile::copOwned(i), c.owned[i]);
    // This makes sure there is a COPNUM row for the UPDATE; closing the store then releases the
    // file before it is changed from outside.
    profile::set(profile::COPNUM, 0);
    zx::SettingsStore::getInstance().close();
    overwriteCopnum(c.stored);
    build();
    EXPECT_EQ(copter->copterNumber, c.flown);
  }
}

TEST_F(CopterTest, ModelTableAndCollisionFilters) {
  for (int model = 0; model < 5; ++model) {
    profile::set(profile::copOwned(model), true);
    profile::set(profile::COPNUM, model);
    build();
    EXPECT_FLOAT_EQ(copter->thrust, Copter::kThrust[model]);
    EXPECT_FLOAT_EQ(copter->climbLimit, Copter::kClimbLimit[model]);
    EXPECT_EQ(copter->copterNumber, model);
  }
  EXPECT_FLOAT_EQ(Copter::kThrust[4], 300);
  EXPECT_FLOAT_EQ(Copter::kClimbLimit[2], 10.5f);
  // A number out of range flies the first model rather than reading past the table.
  profile::set(profile::COPNUM, 9);
  // The loop above has left all five models owned, so the fallback to the first owned one gives
  // model 0.
  build();
  EXPECT_EQ(copter->copterNumber, 0);

  ASSERT_EQ(copter->fixtures.size(), 2u);
  // Each call starts from the full mask 0x01A6 and not from the current one: clearing 0x0026 gives
  // 0x0180, and clearing 0x0004 afterwards gives 0x01A2. With 0 the category is empty, so no other
  // body's mask can match it and the copter touches nothing, although its own mask is full.
  struct {
    int bits;
    uint16_t category, mask;
  } filters[] = {{Copter::kHarmful, 0x0008, 0x0180}, {Copter::kFields, 0x0008, 0x01A2}, {0, 0x0000, 0xFFFF}};
  for (const auto& f : filters) {
    copter->disableCollision(f.bits);
    for (b2Fixture* fx : copter->fixtures) {
      EXPECT_EQ(fx->GetFilterData().categoryBits, f.category) << f.bits;
      EXPECT_EQ(fx->GetFilterData().maskBits, f.mask) << f.bits;
    }
  }
  copter->enableCollision();
  for (b2Fixture* fx : copter->fixtures) {
    EXPECT_EQ(fx->GetFilterData().categoryBits, 0x0008);
    EXPECT_EQ(fx->GetFilterData().maskBits, 0x01A6);
    EXPECT_FLOAT_EQ(fx->GetDensity(), 0.8f);
  }
}

// The run's effects give the copter one filter, the strictest winning: a
// boost touches only the ground, the blink after a continue the ground and
// pickups, a shield passes through gravity fields. Each case starts from the one before it.
TEST_F(CopterTest, TheRunsEffectsGiveOneFilterTheStrictestWinning) {
  build();
  // The masks are nested: 0x0100 lies within 0x0180, which lies within 0x01A2. Taking the
  // strictest therefore equals applying all active effects together, as with blink and shield,
  // which give 0x0180.
  struct {
    Copter::Effects effects;
    uint16_t category, mask;
  } cases[] = {
      {{false, false, false}, 0x0008, 0x01A6}, {{false, false, true}, 0x0008, 0x01A2},
      {{false, true, true}, 0x0008, 0x0180},   {{true, true, true}, 0x0008, 0x0100},
      {{false, true, false}, 0x0008, 0x0180},  {{true, false, true}, 0x0008, 0x0100},
      {{true, false, false}, 0x0008, 0x0100},  {{true, true, false}, 0x0008, 0x0100},
      {{false, false, false}, 0x0008, 0x01A6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "boost " << c.effects.boosting << " blink " << c.effects.blinking
                                    << " shield " << c.effects.shielded);
    copter->applyFilterFor(c.effects);
    for (b2Fixture* fx : copter->fixtures) {
      EXPECT_EQ(fx->GetFilterData().categoryBits, c.category);
      EXPECT_EQ(fx->GetFilterData().maskBits, c.mask);
    }
  }
}

// Whenever the outline file gives the copter nothing usable, it flies a
// box: a body without fixtures has no mass and neither moves nor crashes.
// The box is the copter's one fixture, with its filter: it lands on the
// ground and crashes into rocks, and the blink, shield and boost switch it.
TEST_F(CopterTest, NoUsableOutlineGivesABoxWithTheCoptersFilter) {
  const char* poly = R"([{"x":0.1,"y":0.1},{"x":0.9,"y":0.1},{"x":0.9,"y":0.5}])";
  // In turn: text that does not parse, an outline under another model's name, an entry without
  // polygons, three polygons that each fail as a shape, and a good polygon whose origin moves it
  // far away.
  const std::string cases[] = {
      "{not json",
      R"({"rigidBodies":[{"name":"copter9","origin":{"x":0.5,"y":0.5},"polygons":[)" + std::string(poly) +
          "]}]}",
      R"({"rigidBodies":[{"name":"copter1","origin":{"x":0.5,"y":0.5},"polygons":[]}]})",
      // a sliver, a point far beyond the body, coordinates that overflow a float
      R"({"rigidBodies":[{"name":"copter1","origin":{"x":0.5,"y":0.5},"polygons":[
          [{"x":0.1,"y":0.1},{"x":0.5,"y":0.1},{"x":0.9,"y":0.1}],
          [{"x":0.1,"y":0.1},{"x":900,"y":0.1},{"x":0.9,"y":0.5}],
          [{"x":1e38,"y":0.1},{"x":0.9,"y":1e38},{"x":0.9,"y":0.5}]]}]})",
      R"({"rigidBodies":[{"name":"copter1","origin":{"x":4000,"y":0.5},"polygons":[)" + std::string(poly) +
          "]}]}",
  };
  zx::setLogSink([](const std::string&) {});
  for (const std::string& json : cases) {
    SCOPED_TRACE(json);
    assets.write("Cop.json", json);
    build(b2Vec2(0, -10));
    b2Fixture* box = copter->body->GetFixtureList();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetNext(), nullptr);
    EXPECT_EQ(copter->fixtures, std::vector<b2Fixture*>{box});
    EXPECT_GT(copter->body->GetMass(), 0.0f);
    EXPECT_EQ(box->GetFilterData().categoryBits, 0x0008);
    EXPECT_EQ(box->GetFilterData().maskBits, 0x01A6);
    // Box2D stores a box's corners in order around it, so corners 0 and 2 are opposite and their
    // difference is the full width and height, 288 by 176 pixels in metres.
    auto* shape = static_cast<b2PolygonShape*>(box->GetShape());
    EXPECT_NEAR(shape->m_vertices[2].x - shape->m_vertices[0].x, 288 / copter->ptm, 1e-4f);
    EXPECT_NEAR(shape->m_vertices[2].y - shape->m_vertices[0].y, 176 / copter->ptm, 1e-4f);
    // Shows that the fallback box is in the list the filter calls walk; otherwise its mask would
    // stay 0x01A6.
    copter->disableCollision(Copter::kHarmful);
    EXPECT_EQ(box->GetFilterData().maskBits, 0x0180);
    copter->enableCollision();
    // It falls under gravity like any copter, onto a ground piece below it.
    const float y0 = copter->body->GetPosition().y;
    b2BodyDef groundDef;
    // The slab's top is 2.5 m below the copter's start. move() is not called here, so gravity
    // alone acts: half a second shows the fall, and five more would carry a copter that missed the
    // slab far below y0 - 3.
    groundDef.position.Set(copter->body->GetPosition().x, y0 - 3);
    b2Body* ground = world->CreateBody(&groundDef);
    b2PolygonShape slab;
    slab.SetAsBox(20, 0.5f);
    b2FixtureDef slabDef;
    slabDef.shape = &slab;
    slabDef.filter.categoryBits = category::GROUND;
    slabDef.filter.maskBits = category::GROUND_MASK;
    ground->CreateFixture(&slabDef);
    for (int i = 0; i < 30; ++i) world->Step(kDt, 8, 3);
    EXPECT_LT(copter->body->GetPosition().y, y0);
    for (int i = 0; i < 300; ++i) world->Step(kDt, 8, 3);
    EXPECT_GT(copter->body->GetPosition().y, y0 - 3) << "fell through the ground";
  }
  zx::setLogSink(nullptr);
}

}  // namespace
