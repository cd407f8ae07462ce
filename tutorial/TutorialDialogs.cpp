// The practice flight's dialogs: each freezes the flight where it stands and
// waits for one touch (or its key), which the HUD's relay, or the play
// field's keys, answer by scheduling the flight step again.
#include <string>

#include "flight/Copter.h"
#include "flight/GameLayer.h"
#include "flight/MCamera.h"
#include "flight/RunOverlays.h"
#include "tutorial/TutorialCourse.h"

void GameLayer::updateDialog() {
  const float W = visibleSize.width, H = visibleSize.height;
  const float c = copter->sprite->getPositionX() / W;
  dialogLabel->setString("");
  dialogKeysLabel->setString("");
  const bool collected = tutorialPowerUp && tutorialPowerUp->getName() == "collected";
  // A power-up flown past is not waited for: the course goes on to the next
  // dialog once the shot's section is behind the copter.
  if (dialogStep == 3 && !collected && c > rockX[18]) dialogStep = 4;

  auto fires = [&](int step) {
    switch (step) {
      case 0:
        return rockX[0] - c < 0.6f;
      case 1:
        return rockX[1] - c < 0.6f;
      case 2:
        return tutorialPowerUp && tutorialPowerUp->getPositionX() / W - c < 0.5f;
      case 3:
        return collected;
      case 4:
        return rockX[4] - c < 0.6f;
      case 5:
        return c > rockX[6];
      case 6:
        return copter->sprite->getPositionY() / H >= practice::kZoneY;
      case 7:
        return practice::kEndX - c < 0.5f;
      default:
        return false;
    }
  };
  // Rows are tried in order; one that fires lets the next be tried at once.
  for (int step = 0; step < practice::kDialogCount; ++step) {
    if (dialogStep == step && fires(step)) showDialog(step);
  }
}

void GameLayer::showDialog(int step) {
  const practice::Dialog& d = practice::dialog(step);
  dialogLabel->setString(d.text);
  dialogKeysLabel->setString(d.keys);
  awaitingInput = true;
  expectedInput = d.expected;
  unschedule(kTutorialTimer);
  placeDialog(step);
  dialogStep = step + 1;
}

void GameLayer::placeDialog(int step) {
  const float W = visibleSize.width, H = visibleSize.height;
  const zx::Size label = dialogLabel->getContentSize();
  const zx::Vec2 hud = camera->viewPosition;
  zx::Vec2 at = hud + zx::Vec2(0.5f * W, 0.7f * H);
  const std::string expected = practice::dialog(step).expected;
  const zx::Node* button = nullptr;
  if (hudLayer && (expected == "up" || expected == "down")) button = hudLayer->flightButton(expected == "up");
  if (button) {
    at = hud + button->getPosition() +
         zx::Vec2(0, 0.5f * button->getContentSize().height + 0.5f * label.height);
  } else if (step == 2 && tutorialPowerUp) {
    at = tutorialPowerUp->getPosition() +
         zx::Vec2(0.5f * tutorialPowerUp->getContentSize().width + 0.5f * label.width, 0);
  } else if (expected == "shoot" && hudLayer && hudLayer->shootButtonNode()) {
    const zx::Node* shoot = hudLayer->shootButtonNode();
    at = hud + shoot->getPosition() + zx::Vec2(0, shoot->getContentSize().height + 0.5f * label.height);
  }
  // A label centred on a button in a corner would run off the screen's edge:
  // it is kept whole on screen (its centre stays where the layout puts it
  // whenever there is room).
  const float halfW = 0.5f * std::max(label.width, dialogKeysLabel->getContentSize().width);
  const float left = hud.x + origin.x + halfW, right = hud.x + origin.x + W - halfW;
  if (left <= right) at.x = std::min(std::max(at.x, left), right);
  dialogLabel->setPosition(at);
  dialogKeysLabel->setPosition(
      at - zx::Vec2(0, 0.5f * label.height + 0.5f * dialogKeysLabel->getContentSize().height));
}

void GameLayer::resumeTutorial() {
  if (tutorialMode) schedule([this](float dt) { tUpdate(dt); }, kTutorialTimer);
}

bool GameLayer::answerDialogKey(zx::KeyCode key) {
  if (!tutorialMode || !awaitingInput) return false;
  bool match = false;
  if (expectedInput == "up") {
    match = key == zx::KeyCode::LEFT_ARROW || key == zx::KeyCode::UP_ARROW || key == zx::KeyCode::W;
  } else if (expectedInput == "down") {
    match = key == zx::KeyCode::RIGHT_ARROW || key == zx::KeyCode::DOWN_ARROW || key == zx::KeyCode::S;
  } else if (expectedInput == "any") {
    match = true;
  }
  // "shoot" is the HUD's: Space answers it while the shot is ready.
  if (match) resumeTutorial();
  return match;
}
