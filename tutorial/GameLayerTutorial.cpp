// The practice flight: a fixed course of 19 rocks, one practice shot and the
// low-air-pressure zone, flown by its own per-frame step. A crash never ends
// it: after the explosion the copter comes back at the section's respawn
// point. Past ten widths the course goes, and the story intro follows.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "app/ProfileKeys.h"
#include "app/SoundManager.h"
#include "engine/Log.h"
#include "flight/Copter.h"
#include "flight/GameLayer.h"
#include "flight/MCamera.h"
#include "flight/MyContactListener.h"
#include "flight/RunOverlays.h"
#include "obstacles/BaseRock.h"
#include "obstacles/BodySprite.h"
#include "obstacles/DrawOrder.h"
#include "obstacles/NormalRock.h"
#include "obstacles/ObjectPool.h"
#include "obstacles/World.h"
#include "tutorial/DialogLayout.h"
#include "tutorial/TutorialCourse.h"

namespace {

// The visible height of the large (2560 x 1440) canvas.
constexpr float kLargeCanvasHeight = 1440.0f;

// A box body for a practice sprite: half its size in metres, friction 0.2.
b2Body* boxBody(b2World* world, zx::Sprite* sprite, b2BodyType type, float ptm, uint16_t categoryBits,
                uint16_t maskBits) {
  b2BodyDef def;
  def.type = type;
  def.userData.pointer = spriteUserData(sprite);
  def.position.Set(sprite->getPositionX() / ptm, sprite->getPositionY() / ptm);
  b2Body* body = world->CreateBody(&def);
  addSpriteBox(body, sprite, ptm, 1.0f, categoryBits, maskBits);
  return body;
}

}  // namespace

void GameLayer::tutorial() {
  // The course is laid out in reference widths (20 m) and field heights: the
  // same in metres on every screen shape.
  const float W = playField.reference.width, H = playField.size.height;
  phase = "practice";
  const zx::Vec2 start(0.5f * W, 1.45f * H);
  copter->sprite->setPosition(start);
  copter->position = start;
  copter->body->SetTransform(b2Vec2(start.x / ptm, start.y / ptm), 0);

  cameraOffset = cameraOffsetFor(start);
  camera->moveTo(cameraOffset, 0, start);
  camera->zoom = 20;

  if (hudLayer) {
    hudLayer->setPosition(camera->overlayPosition());
    hudLayer->setVisible(true);
    hudLayer->setRunElementsVisible(false);
  }

  // Crashes respawn here; nothing reaches the results panel.
  contactListener->gameOverLayer = gameOverLayer;
  contactListener->tutorialMode = true;

  auto* pool = ObjectPool::getInstance();
  for (auto& rock : tutorialRocks) rock = pool->getResource(rocktype::NORMAL);
  const float rockHeight = tutorialRocks[0] ? tutorialRocks[0]->sprite->getContentSize().height : 0;
  const practice::Course course =
      practice::practiceCourse(H, rockHeight, copter->sprite->getContentSize().height);
  rockX = course.x;
  rockY = course.y;
  for (int i = 0; i < kTutorialRockCount; ++i) {
    if (tutorialRocks[i]) tutorialRocks[i]->setPosition(W * rockX[i], H * rockY[i]);
  }

  tutorialPowerUp = sheetSprite("shootcoin.png");
  tutorialPowerUp->setTag(kind::POWERUP);
  tutorialPowerUp->setName(marker::NONE);
  tutorialPowerUp->setPosition(course.powerUpX * W, course.powerUpY * H);
  addChild(tutorialPowerUp);
  tutorialPowerUpBody = boxBody(physicsWorld.get(), tutorialPowerUp.get(), b2_kinematicBody, ptm,
                                category::PICKUP, category::POWERUP_MASK);
  tutorialBulletBody = nullptr;
  bulletFired = false;

  dialogLabel = zx::Label::createWithTTF("", "fonts/SimpleText.ttf", 0.075f * H, zx::Size(0, 0),
                                         zx::TextHAlignment::CENTER);
  dialogLabel->setTextColor(zx::Color4B(255, 0, 0, 255));
  // An outline of 2 on the large canvas; on the small one that would blot the
  // letters together, so it keeps the same share of the text's size.
  const int outline = std::max(1, static_cast<int>(std::lround(2.0f * H / kLargeCanvasHeight)));
  dialogLabel->enableOutline(zx::Color4B(255, 0, 0, 255), outline);
  addChild(dialogLabel, 10);
  dialogKeysLabel = zx::Label::createWithTTF("", "fonts/SimpleText.ttf", 0.04f * H, zx::Size(0, 0),
                                             zx::TextHAlignment::CENTER);
  // Dark red edged in white reads on the sky and on the clouds alike.
  // Pale on the dialog's dark panel, under the red text.
  dialogKeysLabel->setTextColor(zx::Color4B(255, 240, 225, 255));
  dialogKeysLabel->enableOutline(zx::Color4B(14, 16, 30, 255), 1);
  addChild(dialogKeysLabel, 10);
  // Every dialog's lines made now: a dialog showing in flight builds nothing.
  std::vector<std::string_view> texts, keys;
  for (int step = 0; step < practice::kDialogCount; ++step) {
    texts.push_back(practice::dialog(step).text);
    keys.push_back(practice::dialog(step).keys);
  }
  dialogLabel->prepare(texts);
  dialogKeysLabel->prepare(keys);
  dialogPanel = zx::DrawNode::create();
  dialogPanel->setVisible(false);
  dialogPanel->reserve(practice::kDialogPanelVertices);
  dialogClearBoxes.reserve(practice::kDialogClearBoxes);
  addChild(dialogPanel, 9);

  dialogStep = 0;
  awaitingInput = false;
  expectedInput.clear();
  warningStartX = 0;
  respawnRule.clear();

  warningSign = sheetSprite("warning.png");
  warningSign->setVisible(false);
  addChild(warningSign, drawOrder::kFlash);

  sequenceTimer = 0;
  tutorialMode = true;
  schedule([this](float dt) { tUpdate(dt); }, kTutorialTimer);
}

void GameLayer::tUpdate(float dt) {
  stepPhysics(dt);
  copter->move(dt);
  cameraOffset = cameraOffsetFor(copter->sprite->getPosition());
  camera->moveTo(cameraOffset, dt, copter->sprite->getPosition());
  if (hudLayer) hudLayer->setPosition(camera->overlayPosition());
  world->scrollBg(cameraOffset);
  for (BaseRock* rock : tutorialRocks) {
    if (rock) rock->update(zx::Vec2(0, 0), dt);
  }
  // A tap that came before this frame fires first, so that the dialogs see
  // whether a shot is still ready.
  if (hudLayer && hudLayer->shootRequested) {
    hudLayer->removeBulletButton();
    setBullet();
  }
  updateDialog();
  if (copter->sprite->getName() == marker::EXPLODED) tutorialRewind(dt);

  if (tutorialPowerUp && tutorialPowerUp->getName() == marker::POWERUP) {
    if (hudLayer) hudLayer->setBulletButton();
    tutorialPowerUp->setName("collected");
    tutorialPowerUp->setVisible(false);
    tutorialPowerUpBody->SetEnabled(false);
  }
  if (tutorialBulletBody) {
    const b2Vec2 p = tutorialBulletBody->GetPosition();
    tutorialBullet->setPosition(p.x * ptm, p.y * ptm);
    if (tutorialBullet->getName() == marker::REMOVE) {
      tutorialBullet->setVisible(false);
      tutorialBulletBody->SetEnabled(false);
    }
  }
  copyCat();
  if (tutorialMode && copter->sprite->getPositionX() > practice::kEndX * playField.reference.width)
    endTutorial();
}

void GameLayer::endTutorial() {
  tutorialCleanUp();
  tutorialMode = false;
  awaitingInput = false;
  expectedInput.clear();
  profile::set(profile::TUTORIALCOMPLETED, true);
  unschedule(kTutorialTimer);
  contactListener->tutorialMode = false;
  copter->reInit();
  keepSceneSeed();  // the first run's scenery is drawn again here
  world->setPos();
  zx::log("Practice completed");
  storyLine();
}

void GameLayer::copyCat() {
  const float W = playField.reference.width, H = playField.size.height;
  auto* sm = SoundManager::getInstance();
  const zx::Vec2 p = copter->sprite->getPosition();
  // An exploding copter is out of the zone: the respawn starts it afresh.
  const std::string& name = copter->sprite->getName();
  const bool flying = name != marker::EXPLODE && name != marker::EXPLODED;
  if (flying && p.y > practice::kZoneY * H) {
    warningSign->setPosition(warningSignPosition());
    if (copter->climbLimit > 0) copter->climbLimit -= practice::kClimbFactorLoss;
    warningSign->setVisible(true);
    if (warningStartX == 0) warningStartX = p.x;
    if (!sm->isPlaying(SoundManager::WARNING)) sm->playSound(SoundManager::WARNING, false);
    if (p.x - warningStartX > practice::kZoneTravel * W) {
      warningStartX = 0;
      copter->sprite->setName(marker::EXPLODE);
      if (sm->isPlaying(SoundManager::WARNING)) sm->stopSound(SoundManager::WARNING);
    }
  } else {
    // The model's own climb rate, as a run restores it below the limit.
    copter->climbLimit = copter->normalClimbLimit;
    warningSign->setVisible(false);
    warningStartX = 0;
    if (sm->isPlaying(SoundManager::WARNING)) sm->stopSound(SoundManager::WARNING);
  }
}

zx::Vec2 GameLayer::warningSignPosition() const {
  // At the copter's upper-right corner. Both are on the play layer: adding the
  // visible origin (not 0 on cropped screens) would push the sign away.
  const zx::Size s = copter->sprite->getContentSize();
  return copter->sprite->getPosition() + zx::Vec2(0.5f * s.width, 0.5f * s.height);
}

void GameLayer::tutorialRewind(float dt) {
  sequenceTimer += dt;
  if (sequenceTimer <= practice::kRespawnDelay) return;
  // The course in reference widths, the scenery in the field's widths.
  const float R = playField.reference.width;
  const float W = playField.size.width, H = playField.size.height;
  const zx::Vec2 at = copter->sprite->getPosition();
  const float c = at.x / R;

  // Rocks destroyed ahead of the crash come back; those behind stay gone.
  for (int i = 0; i < kTutorialRockCount; ++i) {
    BaseRock* rock = tutorialRocks[i];
    if (!rock || rockX[i] <= c || rock->sprite->isVisible()) continue;
    rock->sprite->setVisible(true);
    rock->body->SetEnabled(true);
    rock->setPosition(R * rockX[i], H * rockY[i]);
  }

  practice::Course course;
  course.x = rockX;
  course.y = rockY;
  const bool liveShot = bulletFired && tutorialBullet && tutorialBullet->getName() != marker::REMOVE;
  const practice::Respawn rule = practice::respawnFor(course, c, at.y / H, liveShot);
  if (rule.dialogStep >= 0) dialogStep = rule.dialogStep;
  // Back at or before the shoot dialog with the shot already gone, the
  // dialog would wait for a shot that cannot come: the practice gives it back.
  if (dialogStep <= 3 && bulletFired && tutorialPowerUp && tutorialPowerUp->getName() == "collected") {
    if (tutorialBulletBody) physicsWorld->DestroyBody(tutorialBulletBody);
    tutorialBulletBody = nullptr;
    if (tutorialBullet) tutorialBullet->removeFromParent();
    tutorialBullet = nullptr;
    bulletFired = false;
    if (hudLayer && !hudLayer->shootEnabled) hudLayer->setBulletButton();
  }
  respawnRule = rule.rule;
  const zx::Vec2 point = std::string(rule.rule) == "inPlace" ? at : zx::Vec2(rule.x * R, rule.y * H);
  zx::log("Practice respawn: %s at (%.2f W, %.2f H), dialog step %d", rule.rule, point.x / R, point.y / H,
          dialogStep);
  copter->contGame(point);

  // The backdrop follows the copter back.
  const float x = copter->sprite->getPositionX();
  world->bg1.setPosition(x, 2 * H + origin.y);
  world->bg2.setPosition(world->bg1.lower->getPositionX() + 1.5f * W, 2 * H + origin.y);
  world->placeGround(0, x);
  world->placeGround(1, world->ground[0]->getPositionX() + world->ground[0]->getContentSize().width);
  for (auto& s : world->clouds) world->addCloud(s.get(), x - W);
  for (auto& s : world->farNRocks) world->addCloud(s.get(), x - W);
  for (auto& s : world->farVRocks) world->addCloud(s.get(), x - W);
  for (auto& s : world->farSRocks) world->addCloud(s.get(), x - W);
  // Parallax moves by the offset's change: the jump back is not a scroll.
  world->lastPos = cameraOffsetFor(copter->sprite->getPosition());
  sequenceTimer = 0;
}

void GameLayer::setBullet() {
  // A shot given back replaces the one fired before.
  if (tutorialBulletBody) physicsWorld->DestroyBody(tutorialBulletBody);
  tutorialBulletBody = nullptr;
  if (tutorialBullet) tutorialBullet->removeFromParent();
  bulletFired = true;
  const zx::Vec2 p = copter->sprite->getPosition();
  tutorialBullet = sheetSprite("shooting.png");
  tutorialBullet->setPosition(p.x + 0.2f * copter->sprite->getContentSize().width, p.y);
  tutorialBullet->setTag(kind::BULLET);
  tutorialBullet->setName(marker::NONE);
  addChild(tutorialBullet);
  tutorialBulletBody = boxBody(physicsWorld.get(), tutorialBullet.get(), b2_dynamicBody, ptm,
                               category::BULLET, category::BULLET_MASK);
  tutorialBulletBody->SetGravityScale(1.0f);
  tutorialBulletBody->SetLinearVelocity(b2Vec2(30, 0));
  tutorialBulletBody->SetAwake(true);
  camera->shake(0.3f);
}

void GameLayer::tutorialCleanUp() {
  releaseTutorialObjects();
  ObjectPool::getInstance()->clearAll();
  if (dialogLabel) dialogLabel->setString("");
  if (dialogKeysLabel) dialogKeysLabel->setString("");
  if (dialogPanel) dialogPanel->setVisible(false);
}

void GameLayer::releaseTutorialObjects() {
  for (BaseRock*& rock : tutorialRocks) {
    if (!rock) continue;
    rock->sprite->removeFromParent();
    if (auto* normal = dynamic_cast<NormalRock*>(rock); normal && normal->explosion)
      normal->explosion->removeFromParent();
    if (physicsWorld && rock->body) physicsWorld->DestroyBody(rock->body);
    rock->body = nullptr;
    delete rock;
    rock = nullptr;
  }
  if (tutorialPowerUp) tutorialPowerUp->removeFromParent();
  tutorialPowerUp = nullptr;
  if (physicsWorld && tutorialPowerUpBody) physicsWorld->DestroyBody(tutorialPowerUpBody);
  tutorialPowerUpBody = nullptr;
  if (warningSign) warningSign->removeFromParent();
  warningSign = nullptr;
  if (tutorialBullet) tutorialBullet->removeFromParent();
  tutorialBullet = nullptr;
  if (physicsWorld && tutorialBulletBody) physicsWorld->DestroyBody(tutorialBulletBody);
  tutorialBulletBody = nullptr;
}
