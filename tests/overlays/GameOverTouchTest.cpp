// Which touches the results panel answers: strict boxes for home and retry,
// an edge-inclusive box for continue, and nothing while it is hidden.
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/Label.h"
#include "overlays/GameOverLayer.h"
#include "overlays/PauseLayer.h"

namespace {

class GameOverTouchTest : public UiFixture {};

TEST_F(GameOverTouchTest, ButtonBoxes) {
  enum Target { HOME, RETRY, CONTINUE };
  struct Case {
    const char* what;
    Target target;
    zx::Vec2 offset;  // from the centre (home, retry) or the lower-left corner (continue)
    bool hit;
  } cases[] = {
      {"home centre", HOME, {0, 0}, true},
      {"home just inside the right edge", HOME, {84.9f, 0}, true},
      {"home on its right edge", HOME, {85, 0}, false},
      {"home on its top edge", HOME, {0, 85}, false},
      {"retry just inside the corner", RETRY, {-84.9f, -84.9f}, true},
      {"retry on its left edge", RETRY, {-85, 0}, false},
      {"continue lower-left corner", CONTINUE, {0, 0}, true},
      {"continue upper-right corner", CONTINUE, {300, 110}, true},
      {"continue just past its right edge", CONTINUE, {300.5f, 50}, false},
      {"continue just below", CONTINUE, {10, -0.5f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    auto layer = GameOverLayer::create();
    layer->setVisible(false);  // as the play scene builds it
    layer->records.coinBalance = 1000;
    layer->showResults();
    zx::Touch t;
    const zx::Node* node = c.target == HOME    ? layer->homeButton.get()
                           : c.target == RETRY ? layer->retryButton.get()
                                               : layer->continueButton.get();
    t.location = node->getPosition() + c.offset;

    EXPECT_FALSE(layer->onTouchBegan(t)) << "hidden: not taken";
    layer->setVisible(true);
    EXPECT_TRUE(layer->onTouchBegan(t));
    EXPECT_EQ(layer->homePressed, c.target == HOME && c.hit);
    EXPECT_EQ(layer->retryPressed, c.target == RETRY && c.hit);
    EXPECT_EQ(layer->records.continuesUsed, c.target == CONTINUE && c.hit ? 1 : 0);
    EXPECT_EQ(clicks(), (c.target != CONTINUE && c.hit) ? 1 : 0);
    if (c.hit && c.target != CONTINUE) {
      EXPECT_EQ(node->getScale(), 1.25f);
    }
  }
}

}  // namespace

namespace {

// The height limit makes the layer visible at the crash, one screen above
// the view: a tap where the buttons will be must not retry or go home early.
TEST_F(GameOverTouchTest, ButtonsWaitForThePanel) {
  auto scene = zx::Scene::create();
  auto layer = GameOverLayer::create();
  layer->setVisible(false);
  scene->addChild(layer);
  zx::Director::getInstance().runWithScene(scene);
  layer->Stop();
  layer->setVisible(true);
  zx::Touch t;
  t.location = layer->retryButton->getPosition();
  EXPECT_FALSE(layer->onTouchBegan(t));
  EXPECT_FALSE(layer->retryPressed);
  frames(61);
  EXPECT_TRUE(layer->onTouchBegan(t));
  EXPECT_TRUE(layer->retryPressed);
}

}  // namespace

namespace {

// On a 21:9 surface the canvas is cropped top and bottom; the titles must
// stay on their panels there as on 16:9.
TEST_F(GameOverTouchTest, TitlesStayOnTheirPanelsOnCroppedScreens) {
  for (float w : {1920.0f, 2520.0f}) {
    SCOPED_TRACE(w);
    setUpCanvas(w, 1080);
    auto over = GameOverLayer::create();
    EXPECT_FLOAT_EQ(over->title->getPositionY() - over->panelBg->getPositionY(),
                    0.275f * over->panelBg->getContentSize().height);
    auto pause = PauseLayer::create();
    float titleY = 0;
    for (const auto& child : pause->getChildren()) {
      if (auto* label = dynamic_cast<zx::Label*>(child.get())) titleY = label->getPositionY();
    }
    EXPECT_FLOAT_EQ(titleY - pause->panelBg->getPositionY(), 0.25f * pause->panelBg->getContentSize().height);
  }
}

}  // namespace
