/*
 * Sorts each contact by the tags of its two sprites. BeginContact handles the first touch: it
 * marks what was hit, collected or shot, and an unmarked copter crashes. PreSolve runs again in
 * every step while the bodies touch: it lets marked copters through and turns overlaps with
 * gravity fields and the magnet into pulls. The list of pulls made carries over from one PreSolve
 * call to the next, so beginStep must empty it before each physics step, or later pulls by the
 * same field are dropped.
 */
#include "flight/MyContactListener.h"

#include <cmath>

#include "app/ProfileKeys.h"
#include "engine/SettingsStore.h"
#include "flight/RunOverlays.h"
#include "obstacles/PlayFieldGeometry.h"

namespace {

// The contact's two sprites with their bodies, in the contact's own fixture order; match sorts
// them by kind.
struct Pair {
  zx::Node* a;
  zx::Node* b;
  b2Body* bodyA;
  b2Body* bodyB;
};

bool isKind(const zx::Node* n, int tag) {
  return n->getTag() == tag;
}

// Finds the contact's sprites of kinds (first, second) in either order.
bool match(const Pair& p, int first, int second, zx::Node*& one, zx::Node*& two, b2Body** oneBody = nullptr,
           b2Body** twoBody = nullptr) {
  // The outputs are written only on a match, with one of kind first and two of kind second,
  // whichever fixture came first.
  if (isKind(p.a, first) && isKind(p.b, second)) {
    one = p.a, two = p.b;
    if (oneBody) *oneBody = p.bodyA;
    if (twoBody) *twoBody = p.bodyB;
    return true;
  }
  if (isKind(p.b, first) && isKind(p.a, second)) {
    one = p.b, two = p.a;
    if (oneBody) *oneBody = p.bodyB;
    if (twoBody) *twoBody = p.bodyA;
    return true;
  }
  return false;
}

// False when either body has no sprite; both callbacks then leave that contact to Box2D.
bool spritesOf(b2Contact* contact, Pair& p) {
  p.bodyA = contact->GetFixtureA()->GetBody();
  p.bodyB = contact->GetFixtureB()->GetBody();
  p.a = bodySprite(p.bodyA);
  p.b = bodySprite(p.bodyB);
  return p.a && p.b;
}

// The shield takes one hit after another: a fresh shield turns "hit once",
// a hit shield gives way.
void shieldHit(zx::Node* copter) {
  // A second hit breaks the shield only after GameController::updateShield has turned
  // SHIELD_COLLIDE into SHIELD_COLLIDED, so repeated contacts within one physics step count as one
  // hit.
  if (copter->getName() == marker::NEW_SHIELD) copter->setName(marker::SHIELD_COLLIDE);
  if (copter->getName() == marker::SHIELD_COLLIDED) copter->setName(marker::SHIELD_EXPLODE);
}

}  // namespace

MyContactListener::MyContactListener() {
  const PlayFieldGeometry field = PlayFieldGeometry::current();
  store = &zx::SettingsStore::getInstance();
  ptm = field.ptm;
  // Scales vertical pulls; it is 1 when the visible height is exactly 20 metres.
  aspect = (field.size.height / 20.0f) / ptm;
  tutorialMode = false;
  // Room for more pairs a step than a run meets, made before flight.
  pulled_.reserve(kPullsAhead);
}

void MyContactListener::crash() {
  // Reached from BeginContact, inside the physics step: the world is locked, so bodies cannot be
  // enabled, disabled or destroyed from here.
  if (gameOverLayer) gameOverLayer->Stop();
}

void MyContactListener::BeginContact(b2Contact* contact) {
  Pair p;
  if (!spritesOf(contact, p)) return;
  zx::Node *one, *two;

  if (match(p, kind::COPTER, kind::ROCK, one, two) && one->getName().empty()) {
    one->setName(marker::EXPLODE);
    two->setName(marker::EXPLODE);
    if (!tutorialMode) crash();
  }
  if (match(p, kind::COPTER, kind::FIREBALL, one, two)) {
    two->setName(marker::DELETE);
    if (one->getName().empty()) {
      one->setName(marker::EXPLODE);
      crash();
    }
  }
  if (match(p, kind::ROCK, kind::FIREBALL, one, two)) two->setName(marker::DELETE);
  if (match(p, kind::COPTER, kind::COIN, one, two)) two->setName(marker::COIN);
  if (match(p, kind::COPTER, kind::POWERUP, one, two)) two->setName(marker::POWERUP);
  if (match(p, kind::ROCK, kind::BULLET, one, two)) {
    // GameController::updateBullet reads this marker after the step and ends the bullet's flight.
    two->setName(marker::REMOVE);
    one->setName(marker::EXPLODE);
  }
  if (match(p, kind::FIREBALL, kind::BULLET, one, two)) {
    two->setName(marker::REMOVE);
    one->setName(marker::DELETE);
  }
}

void MyContactListener::PreSolve(b2Contact* contact, const b2Manifold*) {
  Pair p;
  if (!spritesOf(contact, p)) return;
  zx::Node *one, *two;
  b2Body *oneBody = nullptr, *twoBody = nullptr;

  // A copter with any marker passes through rocks and fireballs, destroying them.
  if (match(p, kind::COPTER, kind::ROCK, one, two) && !one->getName().empty()) {
    // Box2D enables a contact again at each update, so it has to be disabled anew every time
    // PreSolve runs.
    contact->SetEnabled(false);
    two->setName(marker::EXPLODE);
    shieldHit(one);
  }
  if (match(p, kind::COPTER, kind::FIREBALL, one, two) && !one->getName().empty()) {
    contact->SetEnabled(false);
    two->setName(marker::DELETE);
    shieldHit(one);
  }
  if (match(p, kind::COPTER, kind::POWERUP, one, two)) contact->SetEnabled(false);
  if (match(p, kind::COPTER, kind::COIN, one, two)) contact->SetEnabled(false);
  if (match(p, kind::FIELD, kind::COPTER, one, two, &oneBody, &twoBody)) {
    if (firstPullThisStep(twoBody, oneBody)) {
      // Counts pulls, one per field and step, not visits: two fields pulling in one step add 2.
      // The sum saturates instead of overflowing.
      gravityContacts = profile::saturatingAdd(store->getIntegerForKey(keys::GRCOLL, defaults::GRCOLL), 1);
      store->setIntegerForKey(keys::GRCOLL, gravityContacts);
      gravityEffect(two, one, twoBody, contact, 5, 7, 1);
    } else {
      // A repeated contact gives no further pull but must still be disabled, or the field would
      // act as a solid body.
      contact->SetEnabled(false);
    }
  }
  if (match(p, kind::FIELD, kind::BULLET, one, two, &oneBody, &twoBody)) {
    if (firstPullThisStep(twoBody, oneBody)) {
      gravityEffect(two, one, twoBody, contact, 5, 50, 1);
    } else {
      contact->SetEnabled(false);
    }
  }
  if (match(p, kind::MAGNET, kind::COIN, one, two, &oneBody, &twoBody)) {
    two->setName(marker::COIN_MAG);
    two->stopAllActions();
    // Mode 2 sets the velocity instead of adding to it, so repeats within a step do not build up
    // and need no first-pull check.
    gravityEffect(two, one, twoBody, contact, 25, 35, 2);
  }
}

bool MyContactListener::firstPullThisStep(b2Body* body, b2Body* source) {
  // Asking also records the pair, so a second call for it answers false until beginStep.
  for (const Pull& pull : pulled_)
    if (pull.body == body && pull.source == source) return false;
  pulled_.push_back({body, source});
  return true;
}

void MyContactListener::EndContact(b2Contact*) {}

void MyContactListener::PostSolve(b2Contact*, const b2ContactImpulse*) {}

void MyContactListener::gravityEffect(zx::Node* affected, zx::Node* source, b2Body* body, b2Contact* contact,
                                      float a, float b, int mode) {
  contact->SetEnabled(false);
  zx::Vec2 p = affected->getPosition(), q = source->getPosition();
  zx::Size s = affected->getContentSize();
  // Always toward the source; at half strength once within half a sprite.
  auto push = [](double from, double to, double half, float strength) -> float {
    // Each axis is taken alone, and the strength does not fade with distance. With strength 5 and
    // a half width of 30, a sprite at 100 and a source at 300 give 5, a sprite at 280 gives 2.5,
    // and equal positions give 0.
    float dir = from > to ? -strength : (from < to ? strength : 0.0f);
    return std::fabs(from - to) >= half ? dir : dir * 0.5f;
  };
  float vx = push(p.x, q.x, 0.5 * double(s.width), a);
  float vy = push(p.y, q.y, 0.5 * double(s.height), b);
  b2Vec2 v(vx, vy * aspect);
  if (mode == 1) {
    if (body->GetType() == b2_dynamicBody) {
      body->SetAwake(true);
      body->ApplyLinearImpulseToCenter(v, true);
    }
  } else if (mode == 2) {
    if (body->GetType() != b2_staticBody) body->SetLinearVelocity(v);
  }
}
