// The practice flight's dialogs: each freezes the flight where it stands and
// waits for one touch (or its key), which the HUD's relay, or the play
// field's keys, answer by scheduling the flight step again.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "flight/Copter.h"
#include "flight/GameLayer.h"
#include "flight/MCamera.h"
#include "flight/RunOverlays.h"
#include "tutorial/DialogLayout.h"
#include "tutorial/TutorialCourse.h"

void GameLayer::updateDialog() {
  // Course positions are in reference widths (see tutorial()).
  const float W = playField.reference.width, H = playField.size.height;
  const float c = copter->sprite->getPositionX() / W;
  dialogLabel->setString("");
  dialogKeysLabel->setString("");
  dialogPanel->setVisible(false);
  const bool collected = tutorialPowerUp && tutorialPowerUp->getName() == "collected";
  // A power-up flown past is not waited for: the course goes on to the next
  // dialog once the shot's section is behind the copter.
  if (dialogStep == 3 && !collected && c > rockX[18]) dialogStep = 4;
  // Nor is a shot: the shoot dialog never shows without one ready. Fired
  // before the dialog came (a tap as the shot was taken), it has done what
  // the dialog asks.
  const bool shotReady = hudLayer ? hudLayer->shootEnabled : !bulletFired;
  if (dialogStep == 3 && collected && !shotReady) dialogStep = 4;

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
  // A touch device has no keys to name.
  const zx::Platform* platform = zx::Application::getInstance().platform();
  dialogKeysLabel->setString(platform && platform->touchFirst() ? "" : d.keys);
  awaitingInput = true;
  expectedInput = d.expected;
  unschedule(kTutorialTimer);
  placeDialog(step);
  dialogStep = step + 1;
}

void GameLayer::placeDialog(int step) {
  const float W = playField.size.width, H = playField.size.height;
  dialogLabel->setScale(1);
  dialogKeysLabel->setScale(1);
  const zx::Size label = dialogLabel->getContentSize();
  const zx::Vec2 hud = camera->viewPosition;
  // The HUD's buttons stand in the director's visible units: a point and a
  // height of theirs on the play layer, which is drawn at the field's zoom.
  const float perHudUnit = 1.0f / playField.zoom;
  auto onField = [&](zx::Vec2 hudPoint) { return hud + playField.fieldPointAt(hudPoint); };
  // Half-way across the visible area, which starts at the visible origin (not
  // 0 on cropped screens, where the view alone would put it off centre).
  zx::Vec2 at = hud + origin + zx::Vec2(0.5f * W, 0.7f * H);
  const std::string expected = practice::dialog(step).expected;
  const zx::Node* button = nullptr;
  if (hudLayer && (expected == "up" || expected == "down")) button = hudLayer->flightButton(expected == "up");
  if (button) {
    at = onField(button->getPosition()) +
         zx::Vec2(0, 0.5f * button->getContentSize().height * perHudUnit + 0.5f * label.height);
  } else if (step == 2 && tutorialPowerUp) {
    at = tutorialPowerUp->getPosition() +
         zx::Vec2(0.5f * tutorialPowerUp->getContentSize().width + 0.5f * label.width, 0);
  } else if (expected == "shoot" && hudLayer && hudLayer->shootButtonNode()) {
    const zx::Node* shoot = hudLayer->shootButtonNode();
    at = onField(shoot->getPosition()) +
         zx::Vec2(0, shoot->getContentSize().height * perHudUnit + 0.5f * label.height);
  }
  // From there the dialog is kept whole on screen and off the buttons it
  // points at: the keys line under a text that sits on a button would cover it.
  const zx::Rect view(hud.x + origin.x, hud.y + origin.y, W, H);
  // "Collect the Powerup" stands right of the power-up, never over it.
  zx::Rect powerUp;
  const bool beside = step == 2 && tutorialPowerUp && tutorialPowerUp->isVisible();
  if (beside) powerUp = tutorialPowerUp->getBoundingBox();
  keepClearBoxes(dialogClearBoxes);
  const practice::DialogLayout layout = practice::layoutDialog(
      at, label, dialogKeysLabel->getContentSize(), view, dialogClearBoxes, H, beside ? &powerUp : nullptr);
  dialogLabel->setScale(layout.scale);
  dialogKeysLabel->setScale(layout.scale);
  dialogLabel->setPosition(layout.text);
  dialogKeysLabel->setPosition(layout.keys);
  dialogBox = layout.panel;
  drawDialogPanel(layout.panel, practice::kDialogPadding * H);
}

void GameLayer::keepClearBoxes(std::vector<zx::Rect>& boxes) const {
  boxes.clear();
  if (hudLayer) {
    // The HUD's boxes are in the director's visible units, the HUD at the
    // view; on the play layer they are the field's.
    const float perHudUnit = 1.0f / playField.zoom;
    const zx::Vec2 at = hudLayer->getPosition() * perHudUnit;
    for (const zx::Node* b :
         {hudLayer->flightButton(true), hudLayer->flightButton(false), hudLayer->shootButtonNode()}) {
      if (!b || !b->isVisible()) continue;
      zx::Rect r = b->getBoundingBox();
      r.origin = playField.fieldPointAt(r.origin) + at;
      r.size = zx::Size(r.size.width * perHudUnit, r.size.height * perHudUnit);
      boxes.push_back(r);
    }
  }
  // The low-air-pressure sign beside the copter is a warning too (its frame
  // shows it after the dialogs, so it may not be up yet).
  if (warningSign && copter->sprite->getPositionY() > practice::kZoneY * playField.size.height) {
    const zx::Size s = warningSign->getContentSize();
    const zx::Vec2 p = warningSignPosition();
    boxes.push_back(zx::Rect(p.x - 0.5f * s.width, p.y - 0.5f * s.height, s.width, s.height));
  }
}

void GameLayer::drawDialogPanel(const zx::Rect& box, float radius) {
  // A translucent dark panel with rounded corners, like the game's other
  // panels; the red text reads on it over sky, clouds and rocks alike.
  constexpr int kCornerSteps = practice::kDialogCornerSteps;
  const float r = std::min(radius, 0.5f * std::min(box.size.width, box.size.height));
  const zx::Vec2 corners[4] = {
      zx::Vec2(box.getMaxX() - r, box.getMaxY() - r), zx::Vec2(box.getMinX() + r, box.getMaxY() - r),
      zx::Vec2(box.getMinX() + r, box.getMinY() + r), zx::Vec2(box.getMaxX() - r, box.getMinY() + r)};
  zx::Vec2 outline[practice::kDialogOutlinePoints];
  size_t n = 0;
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i <= kCornerSteps; ++i) {
      const float a = (static_cast<float>(c) + static_cast<float>(i) / kCornerSteps) * 0.5f * 3.14159265f;
      outline[n++] = corners[c] + zx::Vec2(std::cos(a), std::sin(a)) * r;
    }
  }
  dialogPanel->clear();
  dialogPanel->drawPolygon(outline, n, zx::Color4B(14, 16, 30, 220), 2.0f, zx::Color4B(255, 255, 255, 70));
  dialogPanel->setVisible(true);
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

bool GameLayer::answerDialogTouch(const std::function<bool(const std::string& answer)>& gives) {
  if (!tutorialMode || !awaitingInput || !gives(expectedInput)) return false;
  resumeTutorial();
  return true;
}
