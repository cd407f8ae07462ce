// The story intro, flown once per play scene before the first run: the
// copter comes in high from the left, the screen shakes as it is caught,
// it drops rocking while the two captions zoom in, recoils, and the screen
// darkens into the run's fly-in. Nothing is stepped by physics here: the
// copter moves only by its tagged actions.
#include <algorithm>

#include "app/ProfileKeys.h"
#include "app/SoundManager.h"
#include "engine/Action.h"
#include "flight/Copter.h"
#include "flight/FlashPulse.h"
#include "flight/GameLayer.h"
#include "flight/MCamera.h"
#include "flight/RunOverlays.h"

namespace {

// The captions zoom from 5 toward 1 in steps of 0.4, formed in double
// precision as the label stores a float.
void shrinkCaption(zx::Label& caption) {
  caption.setScale(static_cast<float>(static_cast<double>(caption.getScale()) - 0.4));
}

zx::Ptr<zx::Action> tagged(zx::Ptr<zx::Action> action, int tag) {
  action->setTag(tag);
  return action;
}

}  // namespace

void GameLayer::storyLine() {
  phase = "intro";
  flickerClock_ = 0;
  // After the practice flight its controls go: the intro is only watched.
  if (hudLayer) hudLayer->setVisible(false);
  skipLabel->setVisible(true);
  SoundManager::getInstance()->playSound(SoundManager::COPTERSOUND1, false);

  zx::Sprite& sprite = *copter->sprite;
  sprite.setPosition(origin.x - 0.5f * sprite.getContentSize().width,
                     0.8f * playField.size.height + origin.y);
  camera->moveTo(zx::Vec2(0, 0), 0, sprite.getPosition());
  camera->zoom = 1.0f;
  introRunning = true;
  // Half a visible width in 3 s, on every screen shape: the copter's centre
  // then meets the view's middle as the move ends.
  sprite.runAction(tagged(zx::MoveBy::create(3.0f, zx::Vec2(0.5f * playField.size.width, 0)), kApproachTag));
  // The intro can be skipped only by a player who has finished a run before.
  skipLabel->setVisible(profile::get(profile::NOGAMES) != 0);
  schedule([this](float dt) { storyUpdate(dt); }, kStoryUpdateKey);
}

void GameLayer::storyUpdate(float dt) {
  zx::Sprite& sprite = *copter->sprite;
  const float W = playField.size.width, H = playField.size.height;
  // The copter, measured from the visible area's lower-left corner: the
  // steps below compare it with fractions of the visible size.
  const zx::Vec2 p = sprite.getPosition() - origin;
  const float w = sprite.getContentSize().width;
  auto* sound = SoundManager::getInstance();

  // Arrival: the copter is caught in the middle of the screen.
  if (p.x >= 0.5f * W - 0.5f * w && introRunning) {
    camera->shake(3.0f);
    sound->playSound(SoundManager::WARNING, false);
    sprite.runAction(tagged(zx::MoveBy::create(3.0f, zx::Vec2(0, -0.45f * H)), kDropTag));
    auto rock = zx::Sequence::create(zx::RotateBy::create(0.8f, 20.0f), zx::RotateBy::create(1.6f, -40.0f));
    sprite.runAction(tagged(zx::RepeatForever::create(rock), kRockingTag));
    introRunning = false;
  }

  // The drop: every frame of the shake, the one in which it ends included.
  if (!introRunning && camera->shaking) {
    camera->moveTo(zx::Vec2(0, 0), dt, sprite.getPosition());
    if (p.y < 0.6f * H && !trappedLabel->isVisible()) {
      sound->playSound(SoundManager::WOOSH, false);
      trappedLabel->setVisible(true);
    }
    if (trappedLabel->getScale() > 1.0f && trappedLabel->isVisible()) shrinkCaption(*trappedLabel);
    if (trappedLabel->getScale() <= 2.8f && !travelLabel->isVisible()) {
      sound->playSound(SoundManager::WOOSH, false);
      travelLabel->setVisible(true);
    }
    // Shrinks from the first frame of the shake, shown or not.
    if (travelLabel->getScale() > 1.0f) shrinkCaption(*travelLabel);
    fadeLayer->setVisible(true);
    introFalling = true;
  }

  // Recoil: low enough, the copter is thrown back up and forward. Since the
  // drop sets introFalling again every frame of the shake, this starts again
  // in any later shaken frame while the copter is still this low.
  if (introFalling && p.y <= 0.5f * H) {
    sprite.runAction(tagged(zx::MoveBy::create(1.0f, zx::Vec2(0.075f * W, 0.075f * H)), kRecoilMoveTag));
    sprite.runAction(tagged(zx::RotateBy::create(1.0f, 30.0f), kRecoilTurnTag));
    for (int tag : {kApproachTag, kDropTag, kRockingTag}) sprite.stopActionByTag(tag);
    introFalling = false;
    if (sound->isPlaying(SoundManager::WARNING)) sound->stopSound(SoundManager::WARNING);
  }

  // Darkening: the darkness flickers while the screen shakes, then the
  // copter fades out as the screen goes black.
  if (!fadeLayer || !fadeLayer->isVisible()) return;
  if (camera->shaking) {
    flickerClock_ += dt;
    const int level = flashpulse::level(reduceFlashing, 193, flickerClock_, false);
    fadeLayer->setOpacity(static_cast<uint8_t>(level));
    return;
  }
  sprite.setOpacity(static_cast<uint8_t>(std::max(0, static_cast<int>(sprite.getOpacity() - 1.75f))));
  fadeLayer->setOpacity(
      static_cast<uint8_t>(std::min(255, static_cast<int>(fadeLayer->getOpacity() + 1.75f))));
  if (fadeLayer->getOpacity() > 249) {
    playGame();
    return;
  }
  if (p.x >= 0.6f * W - 0.5f * w && sound->isPlaying(SoundManager::COPTERSOUND1))
    sound->stopSound(SoundManager::COPTERSOUND1);
}
