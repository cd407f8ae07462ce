// How a run starts, restarts and resumes: the intro hand-over, the fly-in
// carried by actions while physics rests, retry and continue.
#include <algorithm>
#include <new>
#include <vector>

#include "app/BestRuns.h"
#include "app/DailyFlight.h"
#include "app/ProfileKeys.h"
#include "app/SoundManager.h"
#include "engine/Action.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "flight/Copter.h"
#include "flight/GameController.h"
#include "flight/GameLayer.h"
#include "flight/GhostCopter.h"
#include "flight/MCamera.h"
#include "flight/MyContactListener.h"
#include "flight/RunOverlays.h"
#include "flight/RunTape.h"
#include "obstacles/ObstacleController.h"
#include "obstacles/World.h"

void GameLayer::playGame() {
  introFalling = false;
  introRunning = false;
  copter->sprite->setOpacity(255);
  if (fadeLayer) {
    fadeLayer->setVisible(false);
    fadeLayer->removeFromParent();
    fadeLayer = nullptr;
  }
  trappedLabel->setVisible(false);
  travelLabel->setVisible(false);
  for (int tag : {kApproachTag, kDropTag, kRockingTag}) copter->sprite->stopActionByTag(tag);
  copter->sprite->setRotation(0);
  for (int tag : {kRecoilMoveTag, kRecoilTurnTag}) copter->sprite->stopActionByTag(tag);
  skipLabel->setVisible(false);
  camera->stopShake();

  const zx::Vec2 start(0.5f * copter->sprite->getContentSize().width, 0.5f * playField.size.height);
  copter->sprite->setPosition(start);
  copter->body->SetTransform(b2Vec2(start.x / ptm, start.y / ptm), 0);

  auto* sm = SoundManager::getInstance();
  if (sm->isPlaying(SoundManager::WARNING)) sm->stopSound(SoundManager::WARNING);
  if (sm->isPlaying(SoundManager::COPTERSOUND1)) sm->stopSound(SoundManager::COPTERSOUND1);
  configureGame();
}

void GameLayer::configureGame() {
  unschedule(kStoryUpdateKey);
  if (hudLayer) hudLayer->setRunElementsVisible(true);
  camera->zoom = 201;
  // Before the rules and lanes are made: they draw the first lanes.
  const RunStart start = runStart(!firstRun_);
  firstRun_ = false;
  // Made once per scene; a second hand-over must not build a second set.
  if (!gameController) {
    gameController = std::make_unique<GameController>(this);
    obstacleController = std::make_unique<ObstacleController>(gameController.get());
  }
  contactListener->gameOverLayer = gameOverLayer;
  beginRun(start);
  common();
}

void GameLayer::common() {
  phase = "flyin";
  // Every fly-in eases from rest, the first run's and a retry's alike.
  camera->easeT = 0;
  camera->moveTo(zx::Vec2(0, 0), 0, copter->sprite->getPosition());
  camera->zoom = 181;
  const float H = playField.size.height;
  auto rise = zx::MoveBy::create(1.5f, zx::Vec2(H / 6, H));
  auto sway = zx::Sequence::create(zx::RotateBy::create(1.0f, 15.0f), zx::RotateBy::create(0.5f, -15.0f));
  // The rising copter must not touch the ground on its way up.
  for (b2Body* b : world->groundBodies) b->SetEnabled(false);
  schedule([this](float dt) { initMove(dt); }, kInitMoveKey);
  SoundManager::getInstance()->playSound(SoundManager::COPTERSOUND1, false);
  camera->easing = true;
  camera->easeLimit = -0.2f;
  copter->sprite->runAction(rise);
  copter->sprite->runAction(sway);
}

void GameLayer::initMove(float dt) {
  // The run clock starts with the run's first step.
  tape->startClock();
  const zx::Vec2 p = copter->sprite->getPosition();
  cameraOffset = cameraOffsetFor(p);
  // Keeps the backdrop's parallax in step while the copter rises.
  world->scrollBg(cameraOffset);
  camera->moveTo(cameraOffset, dt, p);
  copter->body->SetTransform(b2Vec2(p.x / ptm, p.y / ptm), 0);
  if (p.y <= 1.49f * playField.size.height) return;

  unschedule(kInitMoveKey);
  for (b2Body* b : world->groundBodies) b->SetEnabled(true);
  auto* sm = SoundManager::getInstance();
  if (sm->isPlaying(SoundManager::COPTERSOUND1)) sm->stopSound(SoundManager::COPTERSOUND1);
  if (profile::get(profile::MUSIC)) sm->playBg();
  // No log copy of the profile store inside a frame of flight.
  zx::SettingsStore::getInstance().holdCheckpoints(true);
  scheduleUpdate();
  phase = "flight";
  if (hudLayer) {
    hudLayer->setPosition(cameraOffset);
    hudLayer->setVisible(true);
  }
  camera->easing = false;
  camera->easeLimit = 0;
}

void GameLayer::retry() {
  releaseControls();
  if (blinking) {
    blinking = false;
    copter->sprite->setOpacity(255);
    copter->enableCollision();
  }
  if (gameOverLayer) gameOverLayer->setVisible(false);
  if (hudLayer) {
    hudLayer->distance = 0;
    hudLayer->flightTime = 0;
    hudLayer->restoreFlightButtons();
    hudLayer->setVisible(false);
  }
  timeScale = 1.0f;
  copter->reInit();
  world->nextSky();
  world->setScrollVec(true);
  beginRun(runStart(true));
  common();
}

GameLayer::RunStart GameLayer::runStart(bool startOver) {
  // Everything a run draws at random is drawn from its start on, from the
  // state kept with it: a replay sets it back, the day's flight sets the
  // day's. The scene's first run keeps the scenery the scene drew as it was
  // built (from the state kept as the scene seed) and draws its lanes from
  // here; a retry, and every day's flight, places scenery and lanes again.
  RunStart start;
  if (plan.replay) {
    start.seed = plan.replay->seed;
    start.startOver = plan.replay->retry;
    start.sceneSeed = plan.replay->sceneSeed;
    if (!start.startOver) zx::setRandomState(start.seed);
  } else if (plan.daily != 0) {
    zx::seedRandom(daily::seedOf(plan.daily));
    start.seed = zx::randomState();
    start.startOver = true;
  } else {
    start.seed = zx::randomState();
    start.startOver = startOver;
    start.sceneSeed = sceneRandomState_;
  }
  return start;
}

void GameLayer::keepSceneSeed() {
  sceneRandomState_ = zx::randomState();
}

namespace {
// A run that starts over must find the physics world as a new scene's run
// finds it: which body is a contact's first, and the order pairs are found
// in, follow the broad phase's proxy ids, and those follow every body the
// runs before took out of the pool and put back. Rebuilt afresh, with the
// bodies entered again in the world's order, the ids are the same for the
// run as flown and as played back.
void freshBroadPhase(b2World& world) {
  std::vector<b2Body*> enabled;
  for (b2Body* b = world.GetBodyList(); b; b = b->GetNext())
    if (b->IsEnabled()) enabled.push_back(b);
  for (b2Body* b : enabled) b->SetEnabled(false);
  // No proxy is left: the broad phase starts again from nothing.
  auto& manager = const_cast<b2ContactManager&>(world.GetContactManager());
  manager.m_broadPhase.~b2BroadPhase();
  new (&manager.m_broadPhase) b2BroadPhase();
  for (b2Body* b : enabled) b->SetEnabled(true);
}
}  // namespace

void GameLayer::beginRun(const RunStart& start) {
  tape->begin(start.seed, start.startOver, start.sceneSeed, copter->copterNumber,
              profile::get(profile::TOTALCOINS), plan.daily);
  if (plan.replay) tape->play(*plan.replay);
  if (start.startOver) {
    zx::setRandomState(start.seed);
    world->placeScenery();
    if (gameController) gameController->reInit();
    if (obstacleController) {
      obstacleController->cameraOffset = zx::Vec2(0, 0);
      obstacleController->reInitialize();
    }
    freshBroadPhase(*physicsWorld);
  }
  ghost->stop();
  if (plan.replay || !profile::get(profile::GHOST)) return;
  const std::optional<Replay> best =
      plan.daily != 0 ? bestruns::dailyBest(plan.daily) : bestruns::bestOf(copter->copterNumber);
  if (best) ghost->race(*best);
}

void GameLayer::noteRunEnd(int distance, int coins) {
  tape->runEnded(distance, coins);
  if (plan.replay) return;
  if (plan.daily != 0) daily::recordRunEnd(plan.daily, distance);
  bestruns::offer(tape->recorded());
}

zx::Vec2 GameLayer::revivePoint() const {
  // Where the copter went down, but above the ground rocks, with room to
  // hover a while before it sinks among them again.
  const zx::Vec2 wreck = copter->sprite->getPosition();
  const float clear = world->groundRockTop() + 0.5f * copter->sprite->getContentSize().height +
                      kReviveClearance * playField.size.height;
  return zx::Vec2(wreck.x, std::max(wreck.y, clear));
}

void GameLayer::continueGame() {
  releaseControls();
  if (gameOverLayer) gameOverLayer->setVisible(false);
  world->setScrollVec(true);
  if (hudLayer) hudLayer->setVisible(true);
  copter->contGame(revivePoint());
  if (profile::get(profile::MUSIC)) SoundManager::getInstance()->playBg();
  blinking = true;
  // Untouchable from the first physics step on, not from the loop's first
  // blink: the copter may come back inside something that hurts.
  copter->applyFilterFor(
      {gameController && gameController->boostActive, true, gameController && gameController->shieldActive});
  continuePoint = copter->sprite->getPosition();
  if (gameController) gameController->resumePowerUps();
  phase = "flight";
  // No log copy of the profile store inside a frame of flight.
  zx::SettingsStore::getInstance().holdCheckpoints(true);
  scheduleUpdate();
}
