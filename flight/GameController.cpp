/*
 * Turns the camera's travel into metres once a frame and applies the run's rules to that figure in
 * a fixed order: height limit, level, coins, power-ups, goal. The level name and pattern count
 * worked out there are kept as state, and getPattern reads them whenever a new obstacle batch is
 * wanted. The copter sprite's name doubles as the run-over signal: the height limit sets it, and
 * both that check and the goal check read it first. Reaching the goal stops the layer's own update
 * and hands over to the scheduled flash; reInit puts the figures back for another run.
 */
#include "flight/GameController.h"

#include <algorithm>
#include <cstring>

#include "app/SoundManager.h"
#include "app/Trace.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "flight/Copter.h"
#include "flight/GameLayer.h"
#include "flight/MCamera.h"
#include "flight/MyContactListener.h"
#include "flight/RunOverlays.h"
#include "obstacles/BaseRock.h"
#include "obstacles/BodySprite.h"
#include "obstacles/Coin.h"
#include "obstacles/DrawOrder.h"
#include "obstacles/FireBall.h"
#include "obstacles/ObstacleController.h"
#include "obstacles/ObstaclePattern.h"
#include "obstacles/VolcanoRock.h"

namespace {

struct LevelRow {
  int upTo;  // last distance of the row, in metres
  const char* name;
};
// Rows must stay in ascending order of distance, because levelFor takes the first one that fits.
constexpr LevelRow kLevels[] = {
    {150, "easiestnr"}, {300, "easynr"},  {500, "easysr"},  {700, "easygr"},   {1000, "hardnr"},
    {1500, "hardsr"},   {2000, "hardgr"}, {2200, "easyvr"}, {2700, "hardgr2"}, {3500, "hardnr2"},
};

// The copter must exist: its sprite is read without a check.
bool runEnding(const Copter* copter) {
  const std::string& n = copter->sprite->getName();
  return n == marker::EXPLODE || n == marker::EXPLODED;
}

// Empty rock entries are skipped, so a place in the written array need not match the rock's index
// in the slot.
void writePatternRocks(Trace::Writer& w, const ObstaclePattern& slot) {
  w.StartArray();
  for (int i = 0; i < slot.rockCount && i < ObstaclePattern::kMaxRocks; ++i) {
    const BaseRock* rock = slot.rocks[i];
    if (!rock) continue;
    w.StartObject();
    w.Key("type");
    w.Int(slot.rockTypes[i]);
    w.Key("x");
    w.Double(rock->sprite->getPositionX());
    w.Key("y");
    w.Double(rock->sprite->getPositionY());
    w.Key("name");
    w.String(rock->sprite->getName().c_str());
    w.EndObject();
  }
  w.EndArray();
}

}  // namespace

// The offset loses its fraction before scaling and the result is truncated again. With a reference
// width of 800, an offset of 1239.9 gives 20 * 1239 / 800 = 30.975, so 30 m.
int GameController::metresFor(float offsetX, float referenceWidth) {
  return std::max(0, int(20.0f * float(int(offsetX)) / referenceWidth));
}

// Bounds are inclusive: 150 gives "easiestnr", 151 gives "easynr", and anything past the last row,
// from 3501 on, gives "hardvr".
const char* GameController::levelFor(int d) {
  for (const auto& row : kLevels) {
    if (d <= row.upTo) return row.name;
  }
  return "hardvr";
}

// Five patterns apply just to the "hardnr2" stretch, 2701 to 3500 m. The names are compared as
// text, so renaming that row in the table without changing this string would drop the fifth
// pattern.
int GameController::patternCountFor(int d) {
  return std::strcmp(levelFor(d), "hardnr2") == 0 ? 5 : 4;
}

GameController::GameController(GameLayer* layer_) {
  field = PlayFieldGeometry::current();
  origin = field.origin;
  ptm = field.ptm;
  offset = origin;
  layer = layer_;
  gameLayer = layer_;
  if (layer_) {
    coinMaker.sparkles.build(layer_);
    coinMaker.buildBonusLabels(layer_);
  }
  levelName = "easiestnr";
  patternCount = 4;
  for (auto& slot : slots) slot = PowerUpSlot();
  distance = 0;

  // One blink takes half a second: a quarter shrinking to half size, a quarter growing back.
  warningBlink = zx::RepeatForever::create(
      zx::Sequence::create(zx::ScaleTo::create(0.25f, 0.5f), zx::ScaleTo::create(0.25f, 1.0f)));
  warningSprite = sheetSprite("warning.png");
  warningSprite->setVisible(false);
  if (layer) layer->addChild(warningSprite, drawOrder::kWarning);
  warningSprite->runAction(warningBlink);
  buildPowerUpPieces();

  // Starts from the listener's present count, so the trace reports contacts made from here on and
  // not earlier ones.
  if (gameLayer && gameLayer->contactListener) lastGrcoll_ = gameLayer->contactListener->gravityContacts;
  Trace::getInstance().addSource(this, [this](Trace::Writer& w) { writeTrace(w); });
}

GameController::~GameController() {
  // The registered callback holds a bare pointer to this object, so it must be gone before the
  // object is.
  Trace::getInstance().removeSource(this);
}

void GameController::writeTrace(Trace::Writer& w) const {
  w.Key("distance");
  w.Int(distance);
  w.Key("coins");
  w.Int(coinMaker.getCoinCount());
  w.Key("level");
  w.String(levelName.c_str());
  // The part of the field in view, at the offset of the last update; fireballs and coins outside
  // it are not counted.
  const zx::Rect view(offset.x, offset.y, field.size.width, field.size.height);
  int fireballs = 0;
  if (gameLayer && gameLayer->obstacleController) {
    const ObstacleController& oc = *gameLayer->obstacleController;
    w.Key("slots");
    w.StartArray();
    for (const auto& lane : oc.lanes) {
      for (const ObstaclePattern& slot : lane.slots) writePatternRocks(w, slot);
    }
    w.EndArray();
    for (const auto& lane : oc.lanes) {
      for (const ObstaclePattern& slot : lane.slots) {
        for (int i = 0; i < slot.rockCount && i < ObstaclePattern::kMaxRocks; ++i) {
          auto* volcano = dynamic_cast<const VolcanoRock*>(slot.rocks[i]);
          if (!volcano) continue;
          for (int k = 0; k < 3; ++k) {
            const FireBall* ball = volcano->slotFireBalls[k];
            if (volcano->launched[k] && ball && ball->sprite->isVisible() &&
                view.containsPoint(ball->sprite->getPosition()))
              ++fireballs;
          }
        }
      }
    }
  }
  // Written even without an obstacle controller, as 0, whereas "slots" is then left out.
  w.Key("fireballs");
  w.Int(fireballs);
  int coinsOnScreen = 0;
  for (const auto* list : {&coinMaker.rockCoins, &coinMaker.gravityCoins, &coinMaker.screenCoins}) {
    for (const Coin* c : *list) {
      if (c->sprite->isVisible() && view.containsPoint(c->sprite->getPosition())) ++coinsOnScreen;
    }
  }
  w.Key("coinsOnScreen");
  w.Int(coinsOnScreen);
  // The key appears just in frames where the count has changed since it was last written, which is
  // why a const method updates the remembered value.
  if (gameLayer && gameLayer->contactListener && gameLayer->contactListener->gravityContacts != lastGrcoll_) {
    lastGrcoll_ = gameLayer->contactListener->gravityContacts;
    w.Key("GRCOLL");
    w.Int(lastGrcoll_);
  }
  writePowerUpTrace(w);
}

void GameController::update(zx::Vec2 offset_) {
  // Stays ahead of the goal check below, so a pending switch-off is still carried out after the
  // goal has fired.
  applyPendingMagnetOff();
  // The rules go by the figure shown as the frame began; the HUD shows this
  // frame's, after this call (it counts on past the goal, into the ending).
  const int shownBefore = shownDistance_;
  shownDistance_ = metresFor(offset_.x, field.reference.width);
  if (goalReached) return;
  offset = offset_;
  distance = shownBefore;
  checkCopterLimit();
  checkLevel();
  coinMaker.update(offset);
  stepPowerUps();
  checkGameComplete();
}

void GameController::checkCopterLimit() {
  auto* sound = SoundManager::getInstance();
  // No height limit applies during a boost. Clearing the start means the metres above the limit
  // are counted afresh once the boost is over.
  if (boostActive) {
    warningSprite->setVisible(false);
    warningStart = 0;
    return;
  }
  Copter* copter = gameLayer ? gameLayer->copter.get() : nullptr;
  if (!copter) return;
  // Once the copter is going down in flames the run is already over: no
  // second warning, no second run end in the second before the panel, and
  // no warning left blinking over it.
  if (runEnding(copter)) {
    hideWarning();
    return;
  }

  const double H = field.size.height;
  // Simplifies to an offset above 3.4 field heights: with a field 600 high, the warning begins
  // past 2040.
  bool above = 4.0 * H < double(offset.y) + 0.6 * H;
  if (above) {
    zx::Vec2 cp = copter->sprite->getPosition();
    zx::Size cs = copter->sprite->getContentSize();
    // At the copter's upper-right corner: both are on the play layer, so the
    // visible origin (not 0 on cropped screens) has no part in it.
    warningSprite->setPosition(cp.x + 0.5f * cs.width, cp.y + 0.5f * cs.height);
    // Taken off every frame above the limit, so a climb limit of 10 is used up after 67 frames;
    // dropping back below restores it in full.
    if (copter->climbLimit > 0) copter->climbLimit -= 0.15f;  // the air thins
    warningSprite->setVisible(true);
    if (warningStart == 0) warningStart = distance;
    if (!sound->isPlaying(SoundManager::WARNING)) sound->playSound(SoundManager::WARNING, false);
    // Strictly more than the allowance: a warning begun at 1000 m lets the copter reach 1018 m and
    // blows it up at 1019 m.
    if (distance - warningStart > kWarningMetres) {
      warningStart = 0;
      if (sound->isPlaying(SoundManager::WARNING)) sound->stopSound(SoundManager::WARNING);
      // The next line overwrites the name, so a shielded copter's is kept first.
      if (shieldActive) copter->savedName = copter->sprite->getName();
      copter->sprite->setName(marker::EXPLODE);
      sound->playSound(SoundManager::EXPLOSION, false);
      warningSprite->setVisible(false);
      if (gameLayer->gameOverLayer) {
        gameLayer->gameOverLayer->Stop();
        gameLayer->gameOverLayer->setVisible(true);
      }
    }
  } else {
    copter->climbLimit = copter->normalClimbLimit;
    warningSprite->setVisible(false);
    warningStart = 0;
    // Recorded below the limit alone, so during a warning it still holds the last place before the
    // copter rose too high.
    lastSafePosition = copter->sprite->getPosition();
    if (sound->isPlaying(SoundManager::WARNING)) sound->stopSound(SoundManager::WARNING);
  }
}

void GameController::checkLevel() {
  const char* name = levelFor(distance);
  if (levelName != name) levelName = name;
  patternCount = patternCountFor(distance);
}

// Builds the batch in place and returns the same pointer, which must not be null. Level and
// pattern count are those of the latest checkLevel, while power-ups and coins are placed after the
// rocks are laid out.
ObstaclePattern* GameController::getPattern(ObstaclePattern* pattern) {
  pattern->selectPatterns(patternCount);
  pattern->MakePattern(offset, levelName);
  placePowerUps(pattern->powerUpPoint, pattern->lane);
  coinMaker.placeCoins(pattern);
  return pattern;
}

void GameController::checkGameComplete() {
  // Fires from 4000 m on. Since distance is the figure shown as the frame began, the HUD has
  // already reached the goal a frame earlier.
  if (goalReached || distance <= kGoalDistance - 1) return;
  // A run ends once: a crash or the height limit earlier in this frame has
  // ended it already, and a continue brings the goal back within reach.
  if (gameLayer && gameLayer->copter && runEnding(gameLayer->copter.get())) return;
  goalReached = true;
  if (!gameLayer) return;
  GameLayer& gl = *gameLayer;
  gl.unscheduleUpdate();
  zx::SettingsStore::getInstance().holdCheckpoints(false);  // the run is over: copy the log back
  gl.sequenceTimer = 0;
  gl.flashLayer = zx::LayerColor::create(zx::Color4B(255, 253, 230, 255), 1.5f * field.size.width,
                                         1.5f * field.size.height);
  // The flash is a child of the moving play layer, so it has to be put where the camera is
  // looking.
  if (gl.camera) gl.flashLayer->setPosition(gl.camera->viewPosition);
  gl.addChild(gl.flashLayer, drawOrder::kFlash);
  if (gl.obstacleController) {
    for (auto& lane : gl.obstacleController->lanes) {
      for (ObstaclePattern& slot : lane.slots) {
        // Only rocks still standing: one already blown up would blast again
        // where nothing is left.
        for (int i = 0; i < 4; ++i) {
          if (slot.rocks[i] && slot.rocks[i]->sprite->isVisible())
            slot.rocks[i]->sprite->setName(marker::EXPLODE);
        }
      }
    }
  }
  // The coins left in view go; the ones gathered stay counted, since the
  // ending still credits them to the player.
  const int gathered = coinMaker.getCoinCount();
  coinMaker.cleanUp();
  coinMaker.coinCount = gathered;
  if (gl.camera) {
    gl.camera->shake(4.0f);
  }
  if (gl.hudLayer) gl.hudLayer->setVisible(false);
  warningSprite->setVisible(false);
  // A boost ends here: the ending plays at normal speed, without its roar.
  if (boostActive) endBoost();
  if (boostSprite) boostSprite->setVisible(false);
  // These lines hide the pictures and leave the effects' active flags as they are.
  if (shieldActive && shieldSprite) shieldSprite->setVisible(false);
  if (bulletFlying && bulletSprite) bulletSprite->setVisible(false);
  if (magnetActive && magnetSprite) magnetSprite->setVisible(false);
  // From here the flash callback drives the ending. It refers to the layer that schedules it, not
  // to this controller.
  gl.schedule([&gl](float dt) { gl.flash(dt); }, GameLayer::kFlashKey);
  zx::log("GameController: goal reached at %d m, the ending begins", distance);
}

// Level and pattern count are set to what checkLevel would give at 0 m, so a batch built before
// the first update already fits the start. Unlike at the goal, the coin count is not put back
// after the clean-up.
void GameController::reInit() {
  offset = zx::Vec2(0, 0);
  shownDistance_ = 0;
  distance = 0;
  levelName = "easiestnr";
  patternCount = 4;
  goalReached = false;
  clearPowerUps();
  warningStart = 0;
  warningSprite->setVisible(false);
  coinMaker.cleanUp();
}

// Leaves the copter's lowered climb limit alone; checkCopterLimit restores that once the copter is
// below the height limit.
void GameController::hideWarning() {
  warningSprite->setVisible(false);
  warningStart = 0;
  auto* sound = SoundManager::getInstance();
  if (sound->isPlaying(SoundManager::WARNING)) sound->stopSound(SoundManager::WARNING);
}
