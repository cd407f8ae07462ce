// Touches claimed by the play field (the intro's skip button) and the
// keyboard flight controls; every other touch is the HUD's.
#include "flight/Copter.h"
#include "flight/GameLayer.h"
#include "flight/MCamera.h"

bool GameLayer::onTouchBegan(zx::Touch& touch) {
  if (!skipLabel || !skipLabel->isVisible()) return false;
  // A box twice the label's size, centred on it, edges included.
  const zx::Vec2 p = playField.fieldPointAt(touch.getLocation());
  const zx::Vec2 c = skipLabel->getPosition();
  const zx::Size s = skipLabel->getContentSize();
  if (p.x >= c.x - s.width && p.x <= c.x + s.width && p.y >= c.y - s.height && p.y <= c.y + s.height)
    playGame();
  return true;
}

void GameLayer::onTouchEnded(zx::Touch&) {}

namespace {

// The bit of a climb or dive key in its direction's set; 0 for other keys.
unsigned climbKeyBit(zx::KeyCode key) {
  switch (key) {
    case zx::KeyCode::LEFT_ARROW:
      return 1;
    case zx::KeyCode::UP_ARROW:
      return 2;
    case zx::KeyCode::W:
      return 4;
    default:
      return 0;
  }
}

unsigned diveKeyBit(zx::KeyCode key) {
  switch (key) {
    case zx::KeyCode::RIGHT_ARROW:
      return 1;
    case zx::KeyCode::DOWN_ARROW:
      return 2;
    case zx::KeyCode::S:
      return 4;
    default:
      return 0;
  }
}

}  // namespace

// First pressed wins, across every climb and dive key: the other direction
// is ignored until it is released. A boost flies the copter itself: its keys
// are ignored as its buttons are.
void GameLayer::onKeyPressed(zx::KeyCode key) {
  // On a keyboard the skip label also answers Enter and Space while shown.
  if ((key == zx::KeyCode::ENTER || key == zx::KeyCode::SPACE) && skipLabel && skipLabel->isVisible()) {
    playGame();
    return;
  }
  // A practice dialog's key resumes the flight, and then flies as usual.
  answerDialogKey(key);
  if (const unsigned bit = climbKeyBit(key)) {
    climbKeysHeld_ |= bit;
    if (!copter->diveHeld && !copter->thrustLocked) copter->climbHeld = true;
  } else if (const unsigned bit = diveKeyBit(key)) {
    diveKeysHeld_ |= bit;
    if (!copter->climbHeld && !copter->thrustLocked) copter->diveHeld = true;
  }
}

void GameLayer::onKeyReleased(zx::KeyCode key) {
  if (const unsigned bit = climbKeyBit(key)) {
    climbKeysHeld_ &= ~bit;
    if (climbKeysHeld_ == 0) copter->climbHeld = false;
  } else if (const unsigned bit = diveKeyBit(key)) {
    diveKeysHeld_ &= ~bit;
    if (diveKeysHeld_ == 0) copter->diveHeld = false;
  }
}

void GameLayer::releaseControls() {
  climbKeysHeld_ = diveKeysHeld_ = 0;
  if (copter) copter->climbHeld = copter->diveHeld = false;
  if (camera) camera->easing = false;
}
