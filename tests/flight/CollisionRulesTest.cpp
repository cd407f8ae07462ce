// The contact rules, exercised through real physics steps: two bodies of the
// given kinds start overlapping, the world steps once, and the markers, the
// game-over step and the bodies' velocities tell what the listener decided.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "app/ProfileKeys.h"
#include "flight/Copter.h"
#include "flight/MyContactListener.h"
#include "obstacles/BodySprite.h"
#include "overlays/GameOverLayer.h"
#include "tests/support/PlayFieldFixture.h"

namespace {

using namespace obstest;

// A ground rock: a rock by its tag, with the narrower ground-rock mask.
constexpr int kGroundRock = 102;

struct Thing {
  zx::Ptr<zx::Sprite> sprite;
  b2Body* body = nullptr;
};

class CollisionRules : public PlayField {
 protected:
  void SetUp() override {
    PlayField::SetUp();
    fresh();
  }

  // A new world with its own listener and game-over layer, for each case.
  void fresh(bool tutorial = false) {
    if (world) world->SetContactListener(nullptr);
    resetWorld();
    listener = std::make_unique<MyContactListener>();
    listener->tutorialMode = tutorial;
    world->SetContactListener(listener.get());
    gameOver = GameOverLayer::create();
    listener->gameOverLayer = gameOver.get();
    baseline = games();
  }

  int games() { return zx::SettingsStore::getInstance().getIntegerForKey(keys::NOGAMES, 0); }
  // Run ends started since the last fresh().
  int stops() { return games() - baseline; }

  // Parts of `halfW` x `halfH` pixels added to a copter's outline at each
  // of `offsets` metres across, with its filter: an outline of several polygons.
  void addParts(Thing& copter, std::initializer_list<float> offsets, float halfW, float halfH) {
    for (float dx : offsets) {
      b2PolygonShape part;
      part.SetAsBox(halfW / PTM, halfH / PTM, b2Vec2(dx, 0), 0);
      b2FixtureDef fd;
      fd.shape = &part;
      fd.density = 1;
      fd.filter = copter.body->GetFixtureList()->GetFilterData();
      copter.body->CreateFixture(&fd);
    }
  }

  // A body of the kind, with the filter every owner of that kind uses,
  // at (x, y) pixels, its sprite 40x20 at the same place.
  Thing make(int kindTag, float x, float y, const std::string& name = "") {
    Thing t;
    t.sprite = zx::Sprite::create();
    t.sprite->setContentSize(zx::Size(40, 20));
    t.sprite->setTag(kindTag);
    t.sprite->setName(name);
    t.sprite->setPosition(x, y);
    layer->addChild(t.sprite);
    b2BodyDef def;
    def.position.Set(x / PTM, y / PTM);
    def.userData.pointer = spriteUserData(t.sprite.get());
    uint16_t cat = 0, mask = 0;
    bool circle = false;
    float radius = 0.4f;
    if (kindTag == kGroundRock) {
      kindTag = kind::ROCK;
      t.sprite->setTag(kindTag);
      def.type = b2_kinematicBody;
      cat = category::ROCK;
      mask = category::GROUND_ROCK_MASK;
    } else {
      switch (kindTag) {
        case kind::COPTER:
          def.type = b2_dynamicBody;
          cat = category::COPTER;
          mask = category::COPTER_MASK;
          break;
        case kind::ROCK:
          def.type = b2_kinematicBody;
          cat = category::ROCK;
          mask = category::ROCK_MASK;
          break;
        case kind::GROUND:
          def.type = b2_staticBody;
          cat = category::GROUND;
          mask = category::GROUND_MASK;
          break;
        case kind::FIELD:
          def.type = b2_kinematicBody;
          cat = category::FIELD;
          mask = category::FIELD_MASK;
          circle = true;
          radius = 5;
          break;
        case kind::FIREBALL:
          def.type = b2_dynamicBody;
          cat = category::FIREBALL;
          mask = category::FIREBALL_MASK;
          circle = true;
          break;
        case kind::COIN:
          def.type = b2_kinematicBody;
          cat = category::PICKUP;
          mask = category::COIN_MASK;
          circle = true;
          break;
        case kind::POWERUP:
          def.type = b2_kinematicBody;
          cat = category::PICKUP;
          mask = category::POWERUP_MASK;
          break;
        case kind::BULLET:
          def.type = b2_dynamicBody;
          cat = category::BULLET;
          mask = category::BULLET_MASK;
          break;
        case kind::MAGNET:
          def.type = b2_dynamicBody;
          cat = category::MAGNET;
          mask = category::MAGNET_MASK;
          circle = true;
          radius = 5;
          break;
      }
    }
    t.body = world->CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(20 / PTM, 10 / PTM);
    b2CircleShape round;
    round.m_radius = radius;
    b2FixtureDef fd;
    fd.shape = circle ? static_cast<b2Shape*>(&round) : &box;
    fd.density = 1;
    fd.filter.categoryBits = cat;
    fd.filter.maskBits = mask;
    t.body->CreateFixture(&fd);
    return t;
  }

  // Steps the world as the play field does, telling the listener first.
  void step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      listener->beginStep();
      world->Step(1.0f / 60.0f, 8, 3);
    }
  }

  std::unique_ptr<MyContactListener> listener;
  zx::Ptr<GameOverLayer> gameOver;
  int baseline = 0;
};

struct MarkerCase {
  const char* what;
  int kindA;
  const char* nameA;
  int kindB;
  const char* nameB;
  bool tutorial;
  const char* wantA;
  const char* wantB;
  int wantStops;
  bool passesThrough;  // A keeps its velocity: the contact was disabled or never solid
};

// The markers are written out as texts here: they are what the trace records
// and what the owners of the sprites compare against.
const MarkerCase kMarkerCases[] = {
    {"crash into a rock", kind::COPTER, "", kind::ROCK, "", false, "explode", "explode", 1, true},
    {"rock crash in the tutorial", kind::COPTER, "", kind::ROCK, "", true, "explode", "explode", 0, true},
    {"fireball crash", kind::COPTER, "", kind::FIREBALL, "0", false, "explode", "Delete", 1, true},
    {"fireball crash in the tutorial", kind::COPTER, "", kind::FIREBALL, "1", true, "explode", "Delete", 1,
     true},
    {"fresh shield takes a rock", kind::COPTER, "newshield", kind::ROCK, "", false, "shieldcollide",
     "explode", 0, true},
    {"hit shield takes a rock", kind::COPTER, "shieldcollided", kind::ROCK, "", false, "shieldexplode",
     "explode", 0, true},
    {"hit shield takes a fireball", kind::COPTER, "shieldcollided", kind::FIREBALL, "2", false,
     "shieldexplode", "Delete", 0, true},
    {"ending shield passes a fireball", kind::COPTER, "shieldexploding", kind::FIREBALL, "0", false,
     "shieldexploding", "Delete", 0, true},
    {"exploding copter passes a rock", kind::COPTER, "explode", kind::ROCK, "", false, "explode", "explode",
     0, true},
    {"coin pickup", kind::COPTER, "", kind::COIN, "", false, "", "Coin", 0, true},
    {"magnet-pulled coin touched", kind::COPTER, "", kind::COIN, "CoinMag", false, "", "Coin", 0, true},
    {"power-up pickup", kind::COPTER, "", kind::POWERUP, "", false, "", "powerup", 0, true},
    {"ground stops the copter", kind::COPTER, "", kind::GROUND, "", false, "", "", 0, false},
    {"bullet hits a rock", kind::BULLET, "", kind::ROCK, "", false, "remove", "explode", 0, false},
    {"bullet hits a fireball", kind::BULLET, "", kind::FIREBALL, "0", false, "remove", "Delete", 0, false},
    {"fireball hits a rock", kind::FIREBALL, "1", kind::ROCK, "", false, "Delete", "", 0, false},
    {"fireball passes a ground piece", kind::FIREBALL, "1", kind::GROUND, "", false, "1", "", 0, true},
    {"fireball passes a ground rock", kind::FIREBALL, "1", kGroundRock, "", false, "1", "", 0, true},
    {"crash into a ground rock", kind::COPTER, "", kGroundRock, "", false, "explode", "explode", 1, true},
};

TEST_F(CollisionRules, MarkersStopsAndPassThroughFollowTheTable) {
  for (const auto& c : kMarkerCases) {
    SCOPED_TRACE(c.what);
    // A moves down into B; in either fixture order the rule must be the same.
    for (bool swap : {false, true}) {
      SCOPED_TRACE(swap ? "B created first" : "A created first");
      fresh(c.tutorial);
      Thing a, b;
      if (swap) {
        b = make(c.kindB, 200, 200, c.nameB);
        a = make(c.kindA, 200, 205, c.nameA);
      } else {
        a = make(c.kindA, 200, 205, c.nameA);
        b = make(c.kindB, 200, 200, c.nameB);
      }
      a.body->SetLinearVelocity(b2Vec2(0, -3));
      step();
      EXPECT_EQ(a.sprite->getName(), c.wantA);
      EXPECT_EQ(b.sprite->getName(), c.wantB);
      EXPECT_EQ(stops(), c.wantStops);
      b2Vec2 v = a.body->GetLinearVelocity();
      if (c.passesThrough) {
        EXPECT_NEAR(v.y, -3.0f, 1e-4f);
      } else if (c.kindB != kind::FIREBALL) {  // two dynamic bodies share the push
        EXPECT_GT(v.y, -2.9f);
      }
    }
  }
}

// The masks are written as ORs of categories; each must still hold the bits
// its kind has always used, or two kinds would silently pass through or hit.
TEST(CollisionCategories, MasksHoldTheFixedBits) {
  const struct {
    const char* what;
    uint16_t mask, bits;
  } rows[] = {
      {"rock", category::ROCK_MASK, 0x0068},
      {"ground piece", category::GROUND_MASK, 0x0008},
      {"ground rock", category::GROUND_ROCK_MASK, 0x0048},
      {"gravity field", category::FIELD_MASK, 0x0048},
      {"copter", category::COPTER_MASK, 0x01A6},
      {"fireball", category::FIREBALL_MASK, 0x004A},
      {"bullet", category::BULLET_MASK, 0x0026},
      {"coin", category::COIN_MASK, 0x0018},
      {"power-up", category::POWERUP_MASK, 0x0008},
      {"coin magnet", category::MAGNET_MASK, 0x0080},
      {"unfiltered fixture", category::DEFAULT_MASK, 0xFFFF},
      {"what a blinking copter ignores", Copter::kHarmful, 0x0026},
      {"what a shielded copter ignores", Copter::kFields, 0x0004},
  };
  for (const auto& r : rows) EXPECT_EQ(r.mask, r.bits) << r.what;
}

TEST_F(CollisionRules, BodiesWithoutSpriteTakePartInNoRule) {
  Thing copter = make(kind::COPTER, 200, 205);
  Thing rock = make(kind::ROCK, 200, 200);
  rock.body->GetUserData().pointer = 0;
  step();
  EXPECT_EQ(copter.sprite->getName(), "");
  EXPECT_EQ(stops(), 0);
}

struct PushCase {
  const char* what;
  int affectedKind;
  int sourceKind;
  float dx, dy;  // affected minus source, pixels (affected sprite is 40x20)
  float wantVx;  // expected velocity after one step, before aspect and mass
  float wantVy;
  bool impulse;  // mode 1 divides by the mass; mode 2 sets the velocity
  const char* wantName;
};

const PushCase kPushCases[] = {
    {"copter up-right of a field", kind::COPTER, kind::FIELD, 60, 30, -5, -7, true, ""},
    {"copter close to a field's centre", kind::COPTER, kind::FIELD, 10, -5, -2.5f, 3.5f, true, ""},
    {"copter level with a field", kind::COPTER, kind::FIELD, -60, 0, 5, 0, true, ""},
    {"bullet grazing a field", kind::BULLET, kind::FIELD, -60, 30, 5, -50, true, ""},
    {"coin in the magnet", kind::COIN, kind::MAGNET, 60, -30, -25, 35, false, "CoinMag"},
    {"coin at the magnet's edge", kind::COIN, kind::MAGNET, -15, 8, 12.5f, -17.5f, false, "CoinMag"},
};

TEST_F(CollisionRules, FieldsAndMagnetPullTowardTheirCentre) {
  const float aspect = H / W;
  for (const auto& c : kPushCases) {
    SCOPED_TRACE(c.what);
    fresh();
    Thing source = make(c.sourceKind, 200, 200);
    Thing affected = make(c.affectedKind, 200 + c.dx, 200 + c.dy);
    affected.sprite->runAction(zx::MoveBy::create(1.0f, zx::Vec2(5, 5)));
    source.body->SetGravityScale(0);
    step();
    b2Vec2 v = affected.body->GetLinearVelocity();
    float scale = c.impulse ? affected.body->GetMass() : 1.0f;
    EXPECT_NEAR(v.x * scale, c.wantVx, 1e-3f);
    EXPECT_NEAR(v.y * scale, c.wantVy * aspect, 1e-3f);
    EXPECT_EQ(affected.sprite->getName(), c.wantName);
    if (c.affectedKind == kind::COIN) {
      EXPECT_EQ(affected.sprite->getNumberOfRunningActions(), 0);
    }
  }
}

TEST_F(CollisionRules, EveryStepInAFieldCountsIntoTheProfile) {
  zx::SettingsStore::getInstance().setIntegerForKey(keys::GRCOLL, 40);
  Thing field = make(kind::FIELD, 200, 200);
  Thing copter = make(kind::COPTER, 230, 200);
  step(3);
  EXPECT_EQ(zx::SettingsStore::getInstance().getIntegerForKey(keys::GRCOLL, 0), 43);
  EXPECT_EQ(listener->gravityContacts, 43);
  EXPECT_EQ(copter.sprite->getName(), "");  // a field never ends the run
  EXPECT_EQ(stops(), 0);
}

// The copter's outline is several polygons, each touching the field on its
// own: the pull and the step count still come once per step.
TEST_F(CollisionRules, ACopterOfSeveralPartsIsPulledOncePerStep) {
  const float aspect = H / W;
  zx::SettingsStore::getInstance().setIntegerForKey(keys::GRCOLL, 0);
  Thing field = make(kind::FIELD, 200, 200);
  Thing copter = make(kind::COPTER, 260, 230);
  addParts(copter, {-0.3f, 0.3f}, 10, 8);
  const float mass = copter.body->GetMass();
  for (int steps = 1; steps <= 2; ++steps) {
    SCOPED_TRACE(steps);
    step();
    b2Vec2 v = copter.body->GetLinearVelocity();
    EXPECT_NEAR(v.x * mass, -5.0f * steps, 1e-3f);
    EXPECT_NEAR(v.y * mass, -7.0f * aspect * steps, 1e-3f);
    EXPECT_EQ(zx::SettingsStore::getInstance().getIntegerForKey(keys::GRCOLL, 0), steps);
  }
}

// Flying into a field at full speed, the copter's parts reach it one after
// another within a step, and Box2D's continuous collision solves the contact
// again at each: still one pull and one count per step.
TEST_F(CollisionRules, ACopterFlyingIntoAFieldIsPulledOncePerStep) {
  zx::SettingsStore::getInstance().setIntegerForKey(keys::GRCOLL, 0);
  Thing field = make(kind::FIELD, 200, 200);
  Thing copter = make(kind::COPTER, 200 + 5 * PTM + 60, 200);
  addParts(copter, {-0.6f, -0.3f, 0.3f, 0.6f}, 6, 6);
  const float mass = copter.body->GetMass();
  int stepsInside = 0;
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    copter.body->SetLinearVelocity(b2Vec2(-10, 0));  // full speed, pulls or not
    const int before = zx::SettingsStore::getInstance().getIntegerForKey(keys::GRCOLL, 0);
    step();
    const int counted = zx::SettingsStore::getInstance().getIntegerForKey(keys::GRCOLL, 0) - before;
    EXPECT_LE(counted, 1);
    // One impulse of 5 across, whichever side the field is on.
    const float dvx = (copter.body->GetLinearVelocity().x + 10) * mass;
    EXPECT_LE(std::fabs(dvx), 5.0f + 1e-3f);
    stepsInside += counted;
  }
  EXPECT_GT(stepsInside, 10) << "the copter flew through the field";
}

// More fields at once than a run usually meets: the pulls are still counted
// per step, each pair once, however many pairs the step has.
TEST_F(CollisionRules, ManyFieldsAtOncePullOncePerStepEach) {
  constexpr int kFields = 20;
  zx::SettingsStore::getInstance().setIntegerForKey(keys::GRCOLL, 0);
  std::vector<Thing> fields;
  for (int i = 0; i < kFields; ++i) fields.push_back(make(kind::FIELD, 200, 200));
  Thing copter = make(kind::COPTER, 230, 200);
  addParts(copter, {-0.3f, 0.3f}, 10, 8);
  for (int steps = 1; steps <= 3; ++steps) {
    SCOPED_TRACE(steps);
    step();
    EXPECT_EQ(zx::SettingsStore::getInstance().getIntegerForKey(keys::GRCOLL, 0), kFields * steps);
  }
}

}  // namespace
