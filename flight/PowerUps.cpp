// The five power-ups of a run: pickups placed in the obstacle batches, and
// the shield, boost, shot, coin doubling and magnet they start. Every sprite
// and body here is made once per play scene and shown, enabled and moved as
// the effects need them, so flight allocates nothing for them. Bodies are
// changed only here, in the rules' update, never inside the physics step.
#include <algorithm>
#include <cmath>

#include "app/SoundManager.h"
#include "engine/Action.h"
#include "engine/Random.h"
#include "flight/Copter.h"
#include "flight/GameController.h"
#include "flight/GameLayer.h"
#include "flight/MCamera.h"
#include "flight/RunOverlays.h"
#include "obstacles/BodySprite.h"
#include "obstacles/DrawOrder.h"
#include "obstacles/World.h"

using powerup::Kind;

namespace {

constexpr float kBulletSpeed = 30;    // metres per second, straight ahead
constexpr float kWindUpSpeed = 10;    // the copter's glide while time slows
// From 1.0 down to kSlowest takes about 80 updates.
constexpr float kWindUpStep = 0.01f;  // time scale lost per frame of wind-up
constexpr float kSlowest = 0.2f;
// Must lie above 1: updateBoost and the trace tell the dash from the wind-up by a time scale over
// 1.
constexpr float kDashStart = 1.1f;
constexpr float kDashStep = 0.1f;
constexpr float kFastest = 5.0f;
constexpr uint8_t kDimmed = 60;  // the controls a boost takes away
constexpr float kMagnetScale = 1.8f;
constexpr uint8_t kMagnetOpacity = 40;
const zx::Color3B kShieldHitTint(255, 79, 79);
const b2Vec2 kGravity(0, -10);

bool isShieldMarker(const std::string& name) {
  return name == marker::NEW_SHIELD || name == marker::SHIELD_COLLIDE || name == marker::SHIELD_COLLIDED ||
         name == marker::SHIELD_EXPLODE || name == marker::SHIELD_EXPLODING;
}

// True from the crash on; checkPowerUps then grants nothing more.
bool runEnding(const Copter* copter) {
  const std::string& n = copter->sprite->getName();
  return n == marker::EXPLODE || n == marker::EXPLODED;
}

// The shield bubble hidden and back to its unhit look, ready for the next pickup.
void hideShieldSprite(zx::Sprite* sprite) {
  if (!sprite) return;
  sprite->setVisible(false);
  sprite->setColor(zx::Color3B::WHITE);
  sprite->setOpacity(255);
}

// The body starts disabled, so it touches nothing until its effect enables it. The user data leads
// the contact listener from the body back to its sprite.
b2Body* addBody(b2World* world, zx::Node* sprite, b2BodyType type) {
  b2BodyDef def;
  def.type = type;
  def.enabled = false;
  def.userData.pointer = spriteUserData(sprite);
  return world->CreateBody(&def);
}

zx::Ptr<zx::Sprite> hiddenSprite(zx::Ptr<zx::Sprite> s, zx::Node* layer, int z, int tag) {
  s->setVisible(false);
  s->setName(marker::NONE);
  // Tag 0 means the sprite needs no kind: the shield bubble and the boost flame have no body and
  // never meet the contact listener.
  if (tag) s->setTag(tag);
  layer->addChild(s, z);
  return s;
}

}  // namespace

b2World* GameController::physicsWorld() const {
  return gameLayer ? gameLayer->physicsWorld.get() : nullptr;
}

void GameController::buildPowerUpPieces() {
  b2World* world = physicsWorld();
  // Without a layer or world nothing is built and the piece pointers stay null, which the methods
  // below check before using them.
  if (!layer || !world) return;
  for (int slot = 0; slot < kSlots; ++slot) {
    // Every lane gets one piece of each kind, so any kind can appear in any lane while other lanes
    // show the same one.
    for (int k = 0; k < powerup::kKinds; ++k) {
      const Kind kind = static_cast<Kind>(k);
      zx::Ptr<zx::Sprite> s;
      if (powerup::pickupIsFile(kind)) s = zx::Sprite::create(powerup::pickupImage(kind));
      if (!s) s = sheetSprite(powerup::pickupImage(kind));
      Pickup& p = pickups_[slot][k];
      p.sprite = hiddenSprite(s, layer, drawOrder::kPickups, kind::POWERUP);
      // Kinematic bodies ignore gravity, so a waiting pickup hangs where it was placed.
      p.body = addBody(world, p.sprite.get(), b2_kinematicBody);
      p.fixture = addSpriteBox(p.body, p.sprite.get(), ptm, 0, category::PICKUP, category::POWERUP_MASK);
    }
  }
  shieldSprite = hiddenSprite(sheetSprite("shield.png"), layer, drawOrder::kShield, 0);
  boostSprite = hiddenSprite(sheetSprite("boost.png"), layer, drawOrder::kBoost, 0);
  // Anchored at its right edge, the flame keeps its front in place while the stretch below moves
  // only its tail. The ten steps of 0.02 s make one 0.2 s cycle.
  boostSprite->setAnchorPoint(zx::Vec2(1.0f, 0.5f));
  std::vector<zx::Ptr<zx::FiniteTimeAction>> stretch;
  for (float sx : {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f})
    stretch.push_back(zx::ScaleTo::create(0.02f, sx, 1.0f));
  boostStretch_ = zx::RepeatForever::create(zx::Sequence::create(std::move(stretch)));

  bulletSprite = hiddenSprite(sheetSprite("shooting.png"), layer, drawOrder::kShield, kind::BULLET);
  bulletBody = addBody(world, bulletSprite.get(), b2_dynamicBody);
  addSpriteBox(bulletBody, bulletSprite.get(), ptm, 0, category::BULLET, category::BULLET_MASK);
  // A weightless box has no mass in this Box2D, and a body without mass
  // takes no impulse: the bullet weighs one kilogram, so gravity fields bend it.
  b2MassData mass;
  mass.mass = 1.0f;
  mass.center = b2Vec2(0, 0);
  mass.I = 0;
  bulletBody->SetMassData(&mass);

  magnetSprite = hiddenSprite(sheetSprite("gravfield.png"), layer, drawOrder::kMagnetField, kind::MAGNET);
  magnetSprite->setScale(kMagnetScale);
  magnetSprite->setOpacity(kMagnetOpacity);
  // The content size is unscaled, so the scale is multiplied in before converting to metres: a
  // frame 320 wide at 36 units per metre gives 320 * 1.8 / 72 = 8 m.
  const float radius = magnetSprite->getContentSize().width * kMagnetScale / (2 * ptm);
  // Box2D makes contacts only where at least one body is dynamic; a dynamic magnet can therefore
  // meet coins of any body type.
  magnetBody = circleBody(world, magnetSprite.get(), b2_dynamicBody, radius, 0.8f, category::MAGNET,
                          category::MAGNET_MASK);
  magnetBody->SetEnabled(false);
  // Moved onto the copter every frame: it must not fall between frames.
  magnetBody->SetGravityScale(0);
}

void GameController::placePowerUps(zx::Vec2 point, int lane) {
  if (point.x == 0 || point.y == 0) return;  // the batch has no pickup place
  if (lane < 0 || lane >= kSlots) return;
  // Counted from the placement, not from the pickup: after one placed at 200 m the lane refuses at
  // 349 and accepts at 350. Before a lane's first pickup its stored distance is 0.
  if (distance - slots[lane].distance <= powerup::kPlacementGap) return;  // one per lane every 150 m
  // Drawn only after the checks above, so a refused call uses up no random number. For example,
  // 0.85 gives a boost while the run has boosts left, and a shield after the fourth boost if a
  // shot is ready.
  const double r = double(zx::rand31()) / 2147483648.0;
  placePowerUp(point, lane, powerup::kindFor(r, shootReady, boostCount));
}

// Puts the given kind in the lane without checking the gap. The sprite position is in play-field
// units and the body's in metres, so both are set from the same point.
void GameController::placePowerUp(zx::Vec2 point, int lane, Kind kind) {
  if (lane < 0 || lane >= kSlots) return;
  Pickup& p = pickups_[lane][kind];
  if (!p.sprite) return;  // rules without a play field place nothing
  // A lane relaunched before its last pickup left the view loses that one.
  if (slots[lane].sprite) removePowerUps(lane);
  // A leftover POWERUP marker would make checkPowerUps grant the pickup before it is touched.
  p.sprite->setName(marker::NONE);
  p.sprite->setPosition(point);
  p.sprite->setVisible(true);
  p.body->SetTransform(b2Vec2(point.x / ptm, point.y / ptm), 0);
  // Enabled only after the move, so it makes no contacts at its previous place.
  p.body->SetEnabled(true);
  slots[lane] = PowerUpSlot{p.sprite, distance, p.body, p.fixture};
  powerUpTypes[lane] = kind;
}

// Empties the slot and hides its piece, which stays in pickups_ for reuse. The slot's distance is
// kept on purpose: placePowerUps measures the gap to the next pickup from it. Calling it on an
// empty slot does nothing.
void GameController::removePowerUps(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  PowerUpSlot& s = slots[slot];
  if (s.sprite) {
    s.sprite->setVisible(false);
    s.sprite->setName(marker::NONE);
  }
  if (s.body) s.body->SetEnabled(false);
  s.sprite = nullptr;
  s.body = nullptr;
  s.fixture = nullptr;
}

void GameController::stepPowerUps() {
  // Comes first, so an effect granted now gets its first update in this same step.
  checkPowerUps();
  if (shieldActive) updateShield();
  if (boostActive) updateBoost();
  if (shootReady) updateBullet();
  if (coinX2Active) updateCoinx2();
  if (magnetActive) updateCoinMag();
}

void GameController::checkPowerUps() {
  Copter* copter = gameLayer ? gameLayer->copter.get() : nullptr;
  for (int i = 0; i < kSlots; ++i) {
    if (!slots[i].sprite) continue;
    if (slots[i].sprite->getName() == marker::POWERUP) {
      // Touched in the very step the copter crashed: the run is over, and a
      // shield now would rename the falling copter and keep it flying.
      if (!copter || !runEnding(copter)) grantPowerUp(static_cast<Kind>(powerUpTypes[i]));
      removePowerUps(i);
    }
    // The sprite is tested again because a pickup granted just above has already emptied the slot.
    // One that has passed the view's left edge is lost.
    if (slots[i].sprite && slots[i].sprite->getPositionX() < offset.x) removePowerUps(i);
  }
}

void GameController::grantPowerUp(Kind kind) {
  Copter* copter = gameLayer ? gameLayer->copter.get() : nullptr;
  FlightHud* hud = gameLayer ? gameLayer->hudLayer : nullptr;
  switch (kind) {
    case powerup::SHIELD:
      if (!shieldActive) {
        // Set before setShield, which works out the copter's collision filter from this flag.
        shieldActive = true;
        setShield();
      } else if (copter && copter->sprite->getName() != marker::NEW_SHIELD) {
        // A hit shield is whole again.
        shieldSprite->setColor(zx::Color3B::WHITE);
        copter->sprite->setName(marker::NEW_SHIELD);
        shieldSprite->setOpacity(255);
        shieldEndStart = 0;
      }
      break;
    case powerup::BOOST:
      // Two boosts touched in one step give one.
      if (!boostActive) startBoost();
      break;
    case powerup::SHOOTING:
      // A second shot does not stack. kindFor offers none while one is ready, but another lane may
      // already hold one.
      if (!shootReady) {
        shootReady = true;
        shotStart_ = distance;
        if (hud) {
          hud->setBulletButton();
          if (boostActive) {
            hud->setShootButtonOpacity(kDimmed);
            hud->shootEnabled = false;
          }
        }
      }
      break;
    case powerup::COIN_X2:
      // Taking another while doubling keeps the factor at 2 and restarts the 100 metres.
      coinMaker.coinMultiplier = 2;
      coinX2Active = true;
      coinX2Start = distance;
      if (hud) hud->coinX2(true);
      break;
    case powerup::MAGNET:
      magnetActive = true;
      magnetStart = distance;
      setCoinMag();
      break;
  }
}

// --- filters ---------------------------------------------------------------

void GameController::restoreCopterFilter() {
  // Works the filter out afresh from the current states instead of switching it on and off, so
  // callers must change boostActive or shieldActive before calling this.
  Copter* copter = gameLayer ? gameLayer->copter.get() : nullptr;
  if (copter) copter->applyFilterFor({boostActive, gameLayer->blinking, shieldActive});
}

// --- shield ----------------------------------------------------------------

void GameController::setShield() {
  Copter* copter = gameLayer ? gameLayer->copter.get() : nullptr;
  shieldStart_ = distance;
  shieldEndStart = 0;
  if (!shieldSprite || !copter) return;
  shieldSprite->setColor(zx::Color3B::WHITE);
  shieldSprite->setOpacity(255);
  // A shield taken in a boost waits hidden until the boost is over.
  shieldSprite->setVisible(!boostActive);
  // A copter with a name set passes through rocks and fireballs in the contact listener; this name
  // also marks the shield as unhit.
  copter->sprite->setName(marker::NEW_SHIELD);
  restoreCopterFilter();
  // Puts the bubble on the copter at once rather than leaving it at its last place.
  updateShield();
}

void GameController::updateShield() {
  Copter* copter = gameLayer ? gameLayer->copter.get() : nullptr;
  if (!shieldSprite || !copter) return;
  const b2Vec2 p = copter->body->GetPosition();
  shieldSprite->setPosition(p.x * ptm, p.y * ptm);
  shieldSprite->setRotation(copter->sprite->getRotation());
  const std::string& name = copter->sprite->getName();
  if (name == marker::SHIELD_COLLIDE) {
    shieldSprite->setColor(kShieldHitTint);
    // Acknowledges the first hit; only from this name can the next hit break the shield.
    copter->sprite->setName(marker::SHIELD_COLLIDED);
  }
  if (name == marker::SHIELD_EXPLODE) {
    shieldEndStart = distance;
    copter->sprite->setName(marker::SHIELD_EXPLODING);
  }
  // Both the flicker and the end wait while a boost hides the bubble. A shield broken at 300 m
  // flickers through 312 and ends at 313; an end start of 0 means no ending has begun.
  if (name == marker::SHIELD_EXPLODING && shieldSprite->isVisible()) {
    if (distance - shieldEndStart > powerup::kShieldEndMetres) {
      endShield();
    } else if (shieldEndStart != 0) {
      shieldSprite->setOpacity(gameLayer->blinkOpacity());  // it flickers out
    }
  }
}

void GameController::endShield() {
  Copter* copter = gameLayer ? gameLayer->copter.get() : nullptr;
  shieldActive = false;
  shieldEndStart = 0;
  hideShieldSprite(shieldSprite.get());
  if (!copter) return;
  // Only shield names are cleared, so a copter already marked as exploding keeps that marker.
  if (isShieldMarker(copter->sprite->getName())) copter->sprite->setName(marker::NONE);
  copter->savedName.clear();
  restoreCopterFilter();
}

// --- boost -----------------------------------------------------------------

void GameController::startBoost() {
  GameLayer* gl = gameLayer;
  boostActive = true;
  boostStart = distance;
  // Counted at the start, so kindFor stops offering boosts once the fourth has begun.
  boostCount += 1;
  if (!gl) return;
  if (gl->copter) {
    // A button held when the boost starts must not still count as held when the controls come
    // back.
    gl->copter->climbHeld = gl->copter->diveHeld = false;
    gl->copter->thrustLocked = true;
  }
  restoreCopterFilter();  // nothing but the ground touches a boosting copter
  // Zero gravity lets the copter glide level; it applies to the whole physics world until
  // restoreBoostedWorld.
  if (physicsWorld()) physicsWorld()->SetGravity(b2Vec2(0, 0));
  if (gl->hudLayer) {
    gl->hudLayer->controlsLocked = true;
    gl->hudLayer->setFlightButtonsOpacity(kDimmed);
    if (shootReady) {
      gl->hudLayer->setShootButtonOpacity(kDimmed);
      gl->hudLayer->shootEnabled = false;
      gl->hudLayer->shootRequested = false;
    }
  }
  if (gl->world) gl->world->setScrollVec(false);
  if (shieldActive && shieldSprite) shieldSprite->setVisible(false);
  if (magnetActive) {
    // The magnet is only paused: magnetActive stays set, and updateCoinMag skips a hidden magnet,
    // so it cannot run out during the boost.
    if (magnetBody) magnetBody->SetEnabled(false);
    if (magnetSprite) magnetSprite->setVisible(false);
  }
  if (boostSprite) {
    boostSprite->setScale(1.0f);
    boostSprite->setVisible(false);  // the flame shows from the dash on
  }
}

// Runs on every step of the flicker phase, again in endBoost and on a full reset, so each line
// must be harmless when repeated or when no boost ran. It leaves the shot button alone, because
// the shot returns only when the boost is over.
void GameController::restoreBoostedWorld() {
  GameLayer* gl = gameLayer;
  if (!gl) return;
  gl->timeScale = 1.0f;
  if (gl->camera) {
    gl->camera->stopShake();
    // The same reach the camera's constructor sets, undoing the dash's vertical-only jitter.
    gl->camera->setNoise(field.size.width / 100, field.size.height / 50);
  }
  if (boostSprite) {
    boostSprite->stopAllActions();
    boostSprite->setVisible(false);
  }
  if (physicsWorld()) physicsWorld()->SetGravity(kGravity);
  if (gl->hudLayer) {
    gl->hudLayer->controlsLocked = false;
    gl->hudLayer->setFlightButtonsOpacity(255);
  }
  if (gl->copter) gl->copter->thrustLocked = false;
  if (gl->world) gl->world->setScrollVec(true);
  auto* sound = SoundManager::getInstance();
  if (sound->isPlaying(SoundManager::BOOST)) sound->stopSound(SoundManager::BOOST);
}

void GameController::updateBoost() {
  GameLayer* gl = gameLayer;
  if (!gl) return;
  Copter* copter = gl->copter.get();
  float T = gl->timeScale;
  // The distance flown picks the phase. A boost taken at 1000 m winds up and dashes through 1149,
  // flickers from 1150 and ends at 1171.
  const int B = distance - boostStart;
  if (B <= powerup::kBoostDashMetres) {
    if (T > kSlowest && T <= 1.0f) {
      // Wind-up: time slows while the copter glides level.
      T -= kWindUpStep;
      if (copter) copter->body->SetLinearVelocity(b2Vec2(kWindUpSpeed, 0));
      if (copter) copter->body->SetAwake(true);
    } else if (T < 1.0f) {
      // Reached once, when the wind-up has brought the scale to kSlowest or below; from here on it
      // stays above 1 until the dash is over.
      T = kDashStart;
      if (gl->camera) {
        // Duration 0 shakes without a time limit; restoreBoostedWorld stops it.
        gl->camera->shake(0);
        gl->camera->setNoise(0, field.size.height / 100);  // vertical jitter only
      }
      if (boostSprite) {
        boostSprite->setVisible(true);
        boostSprite->restartAction(boostStretch_);
      }
      SoundManager::getInstance()->playSound(SoundManager::BOOST, false);
    }
    // Not an else, so the first dash update already goes from 1.1 to 1.2. The scale then grows
    // until it is just over 5 and stays there.
    if (T > 1.0f) {
      if (T <= kFastest) T += kDashStep;
      if (boostSprite && copter) {
        const zx::Vec2 cp = copter->sprite->getPosition();
        // With a copter 100 wide, the flame's right edge sits 30 ahead of the copter's centre.
        boostSprite->setPosition(cp.x + 0.3f * copter->sprite->getContentSize().width, cp.y);
      }
    }
    gl->timeScale = T;
  } else {
    // Flicker: normal speed and controls again, still untouchable.
    restoreBoostedWorld();
    if (copter) copter->sprite->setOpacity(gl->blinkOpacity());
  }
  if (distance - boostStart > powerup::kBoostEndMetres) endBoost();
}

void GameController::endBoost() {
  FlightHud* hud = gameLayer ? gameLayer->hudLayer : nullptr;
  restoreBoostedWorld();
  // Cleared before restoreCopterFilter below, which would otherwise keep the boost's filter.
  boostActive = false;
  boostStart = 0;
  // The shot comes back only while its button still shows: a bullet already
  // in flight is the shot.
  if (shootReady && !bulletFlying && hud) {
    hud->setShootButtonOpacity(FlightHud::kShootOpacity);
    hud->shootEnabled = true;
  }
  if (shieldActive && shieldSprite) shieldSprite->setVisible(true);
  if (magnetActive) {
    if (magnetBody) magnetBody->SetEnabled(true);
    if (magnetSprite) magnetSprite->setVisible(true);
    // The boost's metres do not use up the magnet. Taken at 400 with a boost at 450, it has 50 m
    // left; the boost ends at 621, the start moves to 570, and the magnet pulls through 670.
    magnetStart += powerup::kBoostEndMetres;
  }
  restoreCopterFilter();
  // The flicker may have stopped at any opacity.
  if (gameLayer && gameLayer->copter) gameLayer->copter->sprite->setOpacity(255);
}

// --- shot ------------------------------------------------------------------

void GameController::updateBullet() {
  FlightHud* hud = gameLayer ? gameLayer->hudLayer : nullptr;
  if (hud && hud->shootRequested) {
    // A tap counts only while the button takes taps (not during a boost).
    if (hud->shootEnabled && !bulletFlying) setBullet();
    // Dropped whether it fired or not, so a tap made during a boost does not fire later.
    hud->shootRequested = false;
  }
  if (!bulletFlying || !bulletBody) return;
  // Set afresh on every update, so gravity and field pulls never add up: they bend the path only
  // in the physics steps between two updates.
  bulletBody->SetLinearVelocity(b2Vec2(kBulletSpeed, 0));
  bulletBody->SetAwake(true);
  const b2Vec2 p = bulletBody->GetPosition();
  bulletSprite->setPosition(p.x * ptm, p.y * ptm);
  if (bulletSprite->getPositionX() > offset.x + field.size.width ||
      bulletSprite->getName() == marker::REMOVE) {
    // The shot stays ready until its bullet is gone, so no new shot can be granted while one
    // flies.
    shootReady = false;
    stopBullet();
  }
}

void GameController::setBullet() {
  Copter* copter = gameLayer ? gameLayer->copter.get() : nullptr;
  if (!copter || !bulletBody || bulletFlying) return;
  const zx::Vec2 cp = copter->sprite->getPosition();
  // Just ahead of the copter's centre, on the play layer as the copter is.
  const zx::Vec2 at(cp.x + 0.2f * copter->sprite->getContentSize().width, cp.y);
  bulletSprite->setName(marker::NONE);
  bulletSprite->setPosition(at);
  bulletSprite->setVisible(true);
  bulletBody->SetTransform(b2Vec2(at.x / ptm, at.y / ptm), 0);
  bulletBody->SetLinearVelocity(b2Vec2(kBulletSpeed, 0));
  bulletBody->SetEnabled(true);
  if (gameLayer->hudLayer) gameLayer->hudLayer->removeBulletButton();
  // From now on endBoost will not bring the shot button back.
  bulletFlying = true;
  if (gameLayer->camera) {
    gameLayer->camera->shake(0.5f);
  }
}

// Leaves shootReady to the callers, which clear it themselves.
void GameController::stopBullet() {
  bulletFlying = false;
  if (bulletSprite) {
    bulletSprite->setVisible(false);
    bulletSprite->setName(marker::NONE);
  }
  if (bulletBody) bulletBody->SetEnabled(false);
}

// --- coin doubling and magnet ----------------------------------------------

void GameController::updateCoinx2() {
  // Picked up at 240 m, it doubles coins through 340 and stops at 341.
  if (distance - coinX2Start <= powerup::kCoinX2Metres) return;
  coinX2Start = 0;
  coinMaker.coinMultiplier = 1;
  coinX2Active = false;
  if (gameLayer && gameLayer->hudLayer) gameLayer->hudLayer->coinX2(false);
}

void GameController::setCoinMag() {
  Copter* copter = gameLayer ? gameLayer->copter.get() : nullptr;
  if (!magnetSprite || !magnetBody || !copter) return;
  // A magnet taken in a boost waits, paused, until the boost is over.
  magnetSprite->setVisible(!boostActive);
  magnetBody->SetEnabled(!boostActive);
  const b2Vec2 p = copter->body->GetPosition();
  magnetSprite->setPosition(p.x * ptm, p.y * ptm);
  magnetBody->SetTransform(p, 0);
}

void GameController::updateCoinMag() {
  Copter* copter = gameLayer ? gameLayer->copter.get() : nullptr;
  // Visibility doubles as the pulling flag: a magnet hidden by a boost or by cleanUp neither moves
  // nor runs out.
  if (!magnetSprite || !magnetSprite->isVisible() || !copter) return;
  if (distance - magnetStart <= powerup::kMagnetMetres) {
    const b2Vec2 p = copter->body->GetPosition();
    magnetSprite->setPosition(p.x * ptm, p.y * ptm);
    magnetBody->SetTransform(p, 0);
    // The body is placed by hand each time, so any speed it picked up would make it drift off the
    // copter.
    magnetBody->SetLinearVelocity(b2Vec2(0, 0));
  } else {
    endMagnet();
  }
}

void GameController::endMagnet() {
  magnetStart = 0;
  magnetActive = false;
  // The body is switched off right here, so a postponed switch-off has nothing left to do.
  magnetOffPending_ = false;
  if (magnetSprite) magnetSprite->setVisible(false);
  if (magnetBody) magnetBody->SetEnabled(false);
}

// --- run end, continue, retry ----------------------------------------------

void GameController::cleanUp() {
  hideWarning();
  // The active flags stay set while the sprites are hidden, which lets resumePowerUps bring the
  // same effects back.
  if (shieldActive && shieldSprite) shieldSprite->setVisible(false);
  if (magnetActive) {
    if (magnetSprite) magnetSprite->setVisible(false);
    if (magnetBody) {
      // Box2D does not allow a body to be disabled while the world is stepping, so in that case
      // the change is noted for applyPendingMagnetOff.
      if (physicsWorld() && physicsWorld()->IsLocked())
        magnetOffPending_ = true;
      else
        magnetBody->SetEnabled(false);
    }
  }
}

void GameController::applyPendingMagnetOff() {
  if (!magnetOffPending_) return;
  // Does its work once per request. It must be called after the physics step, when the world is
  // unlocked.
  magnetOffPending_ = false;
  if (magnetBody) magnetBody->SetEnabled(false);
}

void GameController::resumePowerUps() {
  // Cancelled first, or a switch-off still waiting would disable the magnet just resumed.
  magnetOffPending_ = false;
  if (boostActive) return;  // the boost's end brings them back
  if (shieldActive && shieldSprite) shieldSprite->setVisible(true);
  if (magnetActive) {
    if (magnetSprite) magnetSprite->setVisible(true);
    if (magnetBody) magnetBody->SetEnabled(true);
  }
}

void GameController::clearPowerUps() {
  FlightHud* hud = gameLayer ? gameLayer->hudLayer : nullptr;
  for (int i = 0; i < kSlots; ++i) {
    removePowerUps(i);
    // removePowerUps keeps this distance, so a new run has to reset it or its first pickups would
    // be held back.
    slots[i].distance = 0;
  }
  // Must come before the shield and magnet are cleared, because endBoost shows and enables them
  // again while their flags are set.
  if (boostActive) endBoost();
  // Called even when no boost was active, to bring time scale, gravity, camera and controls to
  // their normal state.
  restoreBoostedWorld();
  if (hud) hud->removeBulletButton();
  shootReady = false;
  stopBullet();
  if (coinX2Active && hud) hud->coinX2(false);
  coinX2Active = false;
  coinX2Start = 0;
  coinMaker.coinMultiplier = 1;
  shieldActive = false;
  shieldEndStart = 0;
  hideShieldSprite(shieldSprite.get());
  endMagnet();
  boostStart = 0;
  boostCount = 0;
  shieldStart_ = shotStart_ = 0;
  if (gameLayer && gameLayer->copter) {
    Copter& copter = *gameLayer->copter;
    copter.thrustLocked = false;
    copter.climbHeld = copter.diveHeld = false;
    copter.savedName.clear();
    copter.sprite->setOpacity(255);
  }
  // Last, so the filter is worked out with the boost and shield flags already cleared.
  restoreCopterFilter();
}

// --- trace -----------------------------------------------------------------

void GameController::writePowerUpTrace(Trace::Writer& w) const {
  w.Key("powerups");
  w.StartArray();
  for (int i = 0; i < kSlots; ++i) {
    if (!slots[i].sprite) {
      // Empty lanes are written as null, so an entry's index is always its lane.
      w.Null();
      continue;
    }
    w.StartObject();
    w.Key("kind");
    w.String(powerup::traceName(static_cast<Kind>(powerUpTypes[i])));
    w.Key("x");
    w.Double(slots[i].sprite->getPositionX());
    w.Key("y");
    w.Double(slots[i].sprite->getPositionY());
    w.EndObject();
  }
  w.EndArray();

  const float T = gameLayer ? gameLayer->timeScale : 1.0f;
  const Copter* copter = gameLayer ? gameLayer->copter.get() : nullptr;
  // Writes one running effect; start is in metres, and for a magnet it includes the shift endBoost
  // makes.
  auto effect = [&w](Kind kind, int start, const char* phase) {
    w.StartObject();
    w.Key("effect");
    w.String(powerup::traceName(kind));
    w.Key("start");
    w.Int(start);
    w.Key("phase");
    w.String(phase);
    w.EndObject();
  };
  w.Key("active");
  w.StartArray();
  if (shieldActive) {
    const std::string name = copter ? copter->sprite->getName() : std::string();
    const char* phase = "unhit";
    if (name == marker::SHIELD_COLLIDE || name == marker::SHIELD_COLLIDED) phase = "hit";
    if (name == marker::SHIELD_EXPLODE || name == marker::SHIELD_EXPLODING) phase = "ending";
    effect(powerup::SHIELD, shieldStart_, phase);
  }
  if (boostActive) {
    // Follows the tests in updateBoost: past 149 m it is the flicker, before that a time scale
    // above 1 means the dash.
    const char* phase = distance - boostStart > powerup::kBoostDashMetres ? "flicker"
                        : T > 1.0f                                        ? "dash"
                                                                          : "windup";
    effect(powerup::BOOST, boostStart, phase);
  }
  if (shootReady) effect(powerup::SHOOTING, shotStart_, bulletFlying ? "flying" : "ready");
  if (coinX2Active) effect(powerup::COIN_X2, coinX2Start, "doubling");
  if (magnetActive) {
    const bool pulling = magnetSprite && magnetSprite->isVisible();
    effect(powerup::MAGNET, magnetStart, pulling ? "pulling" : "paused");
  }
  w.EndArray();
  w.Key("timeScale");
  // Rounded to three decimals to hide float error: 0.99f, slightly more than 0.99 as a double, is
  // written as 0.99.
  w.Double(std::round(double(T) * 1000.0) / 1000.0);
}
