// The rules of one run: distance, the obstacle level, building each new
// obstacle batch, the height limit with its warning and delayed explosion,
// the coins, the power-up slots and the goal at 4000 m.
#pragma once

#include <box2d/box2d.h>

#include <string>

#include "app/Trace.h"
#include "engine/Action.h"
#include "engine/Geometry.h"
#include "engine/Sprite.h"
#include "flight/PowerUpKind.h"
#include "obstacles/CoinMaker.h"
#include "obstacles/PatternSource.h"
#include "obstacles/PlayFieldGeometry.h"

class GameLayer;
class ObstaclePattern;

class GameController final : public PatternSource {
 public:
  // One pickup slot per obstacle lane (lanes 1-3 are used).
  struct PowerUpSlot {
    zx::Ptr<zx::Sprite> sprite;  // none when empty
    int distance = 0;            // distance at the last placement in this lane
    b2Body* body = nullptr;
    b2Fixture* fixture = nullptr;
  };
  static constexpr int kSlots = 5;
  static constexpr int kGoalDistance = 4000;  // metres: the run's end, into the ending
  static constexpr int kWarningMetres = 18;  // metres flown above the height limit before the copter explodes

  explicit GameController(GameLayer* layer);
  ~GameController();
  GameController(const GameController&) = delete;
  GameController& operator=(const GameController&) = delete;

  void update(zx::Vec2 offset);
  // This frame's run figures for the headless trace.
  void writeTrace(Trace::Writer& w) const;
  void checkCopterLimit();
  void checkLevel();
  ObstaclePattern* getPattern(ObstaclePattern* pattern) override;
  void checkGameComplete();
  void reInit();
  // At a run end: the warning and what only shows in flight go.
  void cleanUp();
  void hideWarning();
  // A continue: the shield and magnet hidden at the run end come back.
  void resumePowerUps();
  // The magnet's pull off, if a run end inside the physics step left it on.
  void applyPendingMagnetOff();

  void placePowerUps(zx::Vec2 point, int lane);
  // The pickup of `kind` at `point` in `lane`'s slot, without the spacing
  // rule or the draw (placePowerUps decides both).
  void placePowerUp(zx::Vec2 point, int lane, powerup::Kind kind);
  void removePowerUps(int slot);
  // The power-ups' part of a frame: pickups touched are granted, and each
  // running effect takes its step.
  void stepPowerUps();
  void checkPowerUps();
  void setShield();
  void updateShield();
  void updateBoost();
  void setBullet();
  void updateBullet();
  void updateCoinx2();
  void setCoinMag();
  void updateCoinMag();
  // The running effects and the lanes' pickups for the headless trace.
  void writePowerUpTrace(Trace::Writer& w) const;

  // The level table as a pure function (first matching row).
  static const char* levelFor(int distance);
  static int patternCountFor(int distance);

  PlayFieldGeometry field;  // the play field shown, and a metre in it
  zx::Vec2 origin;
  zx::Ptr<zx::RepeatForever> warningBlink;
  zx::Node* layer = nullptr;
  GameLayer* gameLayer = nullptr;
  zx::Ptr<zx::Sprite> warningSprite;
  zx::Ptr<zx::Sprite> shieldSprite, bulletSprite, boostSprite, magnetSprite;
  b2Body* bulletBody = nullptr;
  b2Body* magnetBody = nullptr;
  std::string levelName = "easiestnr";
  CoinMaker coinMaker;
  zx::Vec2 offset;
  zx::Vec2 lastSafePosition;
  PowerUpSlot slots[kSlots];
  int powerUpTypes[kSlots] = {0, 0, 0, 0, 0};
  bool shieldActive = false, boostActive = false, shootReady = false, bulletFlying = false,
       coinX2Active = false, magnetActive = false;
  float ptm = 1;
  // The run's distance in metres as the rules go by it: the figure shown as
  // this frame began.
  int distance = 0;
  // This frame's figure, which the HUD shows.
  int shownDistance() const { return shownDistance_; }
  // Metres for the camera's travel in field units: 20 a reference width,
  // from 0 (a cropped screen starts the copter a little short of the origin).
  static int metresFor(float offsetX, float referenceWidth);
  // Distances in metres where an effect or the warning began (0: not running).
  int boostStart = 0, coinX2Start = 0;
  int warningStart = 0;
  int patternCount = 4;
  int boostCount = 0;
  int shieldEndStart = 0, magnetStart = 0;  // metres, as the starts above

  // True once the goal has fired (the run is over; update does nothing more).
  bool goalReached = false;

 private:
  // A pickup of one kind for one lane, made once per play scene and shown,
  // enabled and placed whenever that lane gets a pickup of that kind.
  struct Pickup {
    zx::Ptr<zx::Sprite> sprite;
    b2Body* body = nullptr;
    b2Fixture* fixture = nullptr;
  };
  void buildPowerUpPieces();
  void grantPowerUp(powerup::Kind kind);
  void startBoost();
  // Puts back everything a boost changed (speed, gravity, controls, camera,
  // collisions, the paused effects).
  void endBoost();
  void restoreBoostedWorld();
  // The copter's filter for the effects running now.
  void restoreCopterFilter();
  void endShield();
  void stopBullet();
  void endMagnet();
  // A retry: every effect off and everything it left behind undone.
  void clearPowerUps();
  b2World* physicsWorld() const;

  Pickup pickups_[kSlots][powerup::kKinds];
  zx::Ptr<zx::Action> boostStretch_;
  int shieldStart_ = 0;  // distances at the shield's and the shot's pickup (trace only)
  int shotStart_ = 0;
  // A crash ends the run inside the physics step, where no body may change:
  // the magnet's pull is switched off by the next update instead.
  bool magnetOffPending_ = false;
  // The gravity-contact count the trace last reported (trace only).
  mutable int lastGrcoll_ = 0;
  int shownDistance_ = 0;  // metres
};
