// The ending, once a run reaches the goal: the screen strobes while every
// rock in view blows up, then the copter glides down to the ground and lands
// level under "YOU SURVIVED !!", the run and the completion go into the
// profile, and the credits fade in. The main loop has stopped for good.
#include "app/BlankScreen.h"
#include "app/ProfileKeys.h"
#include "app/SceneRegistry.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Transition.h"
#include "flight/Copter.h"
#include "flight/FlashPulse.h"
#include "flight/GameLayer.h"
#include "flight/MCamera.h"
#include "flight/RunOverlays.h"
#include "obstacles/ObstacleController.h"
#include "obstacles/World.h"

namespace {
constexpr float kCreditsFadeSeconds = 3.0f;
}  // namespace

void GameLayer::flash(float dt) {
  sequenceTimer += dt;
  const zx::Vec2 p = copter->sprite->getPosition();
  cameraOffset = cameraOffsetFor(p);
  camera->moveTo(cameraOffset, dt, p);
  if (sequenceTimer <= kStrobeSeconds) {
    const int level = flashpulse::level(reduceFlashing, 255, sequenceTimer, true);
    if (flashLayer) flashLayer->setOpacity(static_cast<uint8_t>(level));
    // The rocks marked at the goal play their explosions; nothing scrolls.
    if (obstacleController) {
      for (auto& lane : obstacleController->lanes) {
        for (ObstaclePattern& slot : lane.slots) slot.updateRocks(zx::Vec2(0, 0), dt);
      }
    }
    return;
  }
  startGlide();
}

void GameLayer::startGlide() {
  if (flashLayer) flashLayer->setVisible(false);
  unschedule(kFlashKey);
  schedule([this](float dt) { gameComplete(dt); }, kGameCompleteKey);

  const float W = playField.size.width, H = playField.size.height;
  zx::Sprite& sprite = *copter->sprite;
  const zx::Sprite& ground = *world->ground[0];
  // From the copter's underside to just below the top of the ground.
  const float u = (sprite.getPositionY() - 0.5f * sprite.getContentSize().height) -
                  (ground.getPositionY() + 0.45f * ground.getContentSize().height);
  sprite.runAction(zx::Sequence::create(zx::MoveBy::create(2.0f, zx::Vec2(0, 0)),
                                        zx::MoveBy::create(1.5f * u / H, zx::Vec2(0.8f * u, -u))));
  // Level first, then nose down on the way, and level again to land.
  sprite.runAction(zx::Sequence::create(zx::RotateTo::create(2.0f, 0.0f), zx::RotateBy::create(u / H, 30.0f),
                                        zx::RotateBy::create(0.5f * u / H, -30.0f)));

  // It slides in from the view's right edge to 0.6 W at half height, and
  // then keeps its place in the view: gameComplete moves it with the camera.
  addChild(survivedLabel);
  survivedLabel->setPosition(cameraOffset + origin + zx::Vec2(W, 0.5f * H));
  survivedLabel->runAction(zx::MoveBy::create(1.9f, zx::Vec2(-0.4f * W, 0)));

  // Still blinking from a continue, the copter lands in full view.
  sprite.setOpacity(255);
  for (auto& rock : world->groundRocksS) rock.setPos(zx::Vec2(-W, -2 * H));
  for (auto& rock : world->groundRocksT) rock.setPos(zx::Vec2(-W, -2 * H));
  for (auto& rock : world->farNRocks) rock->setVisible(false);
  for (auto& rock : world->farVRocks) rock->setVisible(false);
  for (auto& rock : world->farSRocks) rock->setVisible(false);
  sequenceTimer = 2.4f * u / H + 2.0f;
}

void GameLayer::gameComplete(float dt) {
  sequenceTimer -= dt;
  if (sequenceTimer >= 0) {
    const zx::Vec2 p = copter->sprite->getPosition();
    const zx::Vec2 before = cameraOffset;
    cameraOffset = cameraOffsetFor(p);
    camera->moveTo(cameraOffset, dt, p);
    world->scrollBg(cameraOffset);
    // The caption moves with the view (its slide adds to this).
    if (survivedLabel) survivedLabel->setPosition(survivedLabel->getPosition() + (cameraOffset - before));
    return;
  }
  unschedule(kGameCompleteKey);
  {
    // The winning run earns what any run earns, once, the game counted and
    // the achievements checked; then the completion. All of it reaches the
    // profile together or not at all.
    profile::Transaction together(zx::SettingsStore::getInstance());
    if (gameOverLayer) {
      gameOverLayer->creditCompletedRun();
    } else {
      profile::add(profile::NOGAMES, 1);
    }
    profile::set(profile::BESTSCORE, 4000);
    profile::add(profile::GAMECOMP, 1);
  }
  showCredits();
}

void GameLayer::showCredits() {
  zx::Ptr<zx::Scene> credits = SceneRegistry::create("credits");
  if (!credits) credits = BlankScreen::createScene("Credits");
  zx::Director::getInstance().replaceScene(
      zx::TransitionScene::create(zx::TransitionKind::FADE, kCreditsFadeSeconds, credits));
}
