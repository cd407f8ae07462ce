// The main loop: one frame of flight, in a fixed order, every object handed
// the same camera offset.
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

void GameLayer::update(float dt) {
  const float t = timeScale != 1.0f ? dt * timeScale : dt;
  stepPhysics(t);

  if (blinking) {
    // Untouchable but for pickups until one screen past the continue point,
    // and never ending inside a rock, a field or a fireball.
    copter->sprite->setOpacity(blinkOpacity());
    const bool boosting = gameController && gameController->boostActive;
    if (copter->sprite->getPositionX() - continuePoint.x >= playField.reference.width &&
        !copter->overlaps(Copter::kHarmful)) {
      blinking = false;
      // A boost's end restores the opacity.
      if (!boosting) copter->sprite->setOpacity(255);
    }
    copter->applyFilterFor({boosting, blinking, gameController && gameController->shieldActive});
  }

  copter->move(t);
  cameraOffset = cameraOffsetFor(copter->sprite->getPosition());
  world->scrollBg(cameraOffset);
  camera->moveTo(cameraOffset, t, copter->sprite->getPosition());
  if (obstacleController) obstacleController->update(cameraOffset, t);
  if (gameController) {
    gameController->update(cameraOffset);
    gameController->coinMaker.sparkles.update(t);
  }
  if (hudLayer && gameController) {
    hudLayer->updateValues(gameController->shownDistance(), gameController->coinMaker.getCoinCount(), t);
  }
  // The path for a ghost of this run, then the ghost of the run raced.
  const zx::Vec2 at = copter->sprite->getPosition();
  const uint32_t step = tape->steps();
  tape->step(at.x / ptm, at.y / ptm, copter->sprite->getRotation());
  ghost->update(step, hudLayer ? hudLayer->distance : 0, ptm,
                zx::Rect(camera->viewPosition.x + origin.x, camera->viewPosition.y + origin.y,
                         playField.size.width, playField.size.height));
  placeOverlays();
}

void GameLayer::stepPhysics(float t) {
  contactListener->beginStep();
  physicsWorld->Step(t, 8, 3);
}

void GameLayer::placeOverlays() {
  // The overlays are drawn in the director's visible units, not the field's.
  if (hudLayer) hudLayer->setPosition(camera->overlayPosition());
  const zx::Vec2 above = playField.toScreen(cameraOffset) + zx::Vec2(0, playField.visible.height);
  if (pauseLayer) pauseLayer->setPosition(above);
  if (gameOverLayer) gameOverLayer->setPosition(above);
}
