// Touches claimed by the play field (the intro's skip button) and the
// keyboard flight controls; every other touch is the HUD's.
#include "flight/Copter.h"
#include "flight/GameLayer.h"

bool GameLayer::onTouchBegan(zx::Touch& touch) {
  if (!skipLabel || !skipLabel->isVisible()) return false;
  // A box twice the label's size, centred on it, edges included.
  const zx::Vec2 p = touch.getLocation();
  const zx::Vec2 c = skipLabel->getPosition();
  const zx::Size s = skipLabel->getContentSize();
  if (p.x >= c.x - s.width && p.x <= c.x + s.width && p.y >= c.y - s.height && p.y <= c.y + s.height)
    playGame();
  return true;
}

void GameLayer::onTouchEnded(zx::Touch&) {}

// First pressed wins: the other direction is ignored until it is released.
void GameLayer::onKeyPressed(zx::KeyCode key) {
  if (key == zx::KeyCode::LEFT_ARROW) {
    if (!copter->diveHeld) copter->climbHeld = true;
  } else if (key == zx::KeyCode::RIGHT_ARROW) {
    if (!copter->climbHeld) copter->diveHeld = true;
  }
}

void GameLayer::onKeyReleased(zx::KeyCode key) {
  if (key == zx::KeyCode::LEFT_ARROW) {
    copter->climbHeld = false;
  } else if (key == zx::KeyCode::RIGHT_ARROW) {
    copter->diveHeld = false;
  }
}
