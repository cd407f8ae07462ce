// The results panel over the run records: what it shows after a run end,
// the continue button's price and press, the ads it preloads and shows, and
// its drop-in a second after the run ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "app/ProfileKeys.h"
#include "app/Refusal.h"
#include "engine/NullRenderDevice.h"
#include "engine/PaintAhead.h"
#include "engine/Renderer.h"
#include "overlays/GameOverLayer.h"

namespace {

class GameOverPanelTest : public UiFixture {
 protected:
  static int get(const char* key) { return zx::SettingsStore::getInstance().getIntegerForKey(key, 0); }
  int played(const char* file) const {
    return static_cast<int>(std::count_if(audio.calls.begin(), audio.calls.end(), [&](const std::string& c) {
      return c.find(std::string("playEffect ") + file) != std::string::npos;
    }));
  }
};

TEST_F(GameOverPanelTest, ShowsTheRunTheBestAndTheBalance) {
  profile::set(profile::TOTALCOINS, 500);
  profile::set(profile::BESTSCORE, 900);
  auto layer = GameOverLayer::create();
  layer->records.endRun({700, 20, 30.0f});
  layer->showResults();
  EXPECT_EQ(layer->distanceValue->getString(), "700m");
  EXPECT_EQ(layer->bestValue->getString(), "900m");
  EXPECT_EQ(layer->balanceValue->getString(), "520");
  EXPECT_TRUE(layer->continueButton->isVisible());

  layer->continueRun();
  layer->records.endRun({1200, 30, 50.0f});
  layer->showResults();
  EXPECT_EQ(layer->distanceValue->getString(), "1200m");
  EXPECT_EQ(layer->bestValue->getString(), "1200m");
  EXPECT_FALSE(layer->continueButton->isVisible()) << "one continue per run";
  EXPECT_FALSE(layer->priceLabel->isVisible());
  EXPECT_FALSE(layer->balanceValue->isVisible());
}

// The panel's labels are painted with the play scene, before its first
// picture: the frame it first shows in redraws only the captions the run
// changed, and the figures (glyph strips) build nothing at all.
TEST_F(GameOverPanelTest, FirstShownFrameRedrawsOnlyTheChangedFigures) {
  profile::set(profile::TOTALCOINS, 500);
  profile::set(profile::BESTSCORE, 900);
  auto layer = GameOverLayer::create();
  zx::PaintAhead ahead;  // as the director paints a new scene's text
  ahead.start(layer.get());
  while (!ahead.step()) {
  }
  struct Made {
    zx::Label* label;
    int rebuilds;
    std::string text;
  };
  std::vector<Made> made;
  for (zx::Label* l : {layer->title.get(), layer->priceLabel.get(), layer->continueCaption.get(),
                       layer->distanceCaption.get(), layer->bestCaption.get(), layer->coinsCaption.get()})
    made.push_back({l, l->textureRebuilds(), l->getString()});
  struct Figure {
    zx::GlyphStripLabel* label;
    int rebuilds;
  };
  std::vector<Figure> figures;
  for (zx::GlyphStripLabel* l :
       {layer->bestValue.get(), layer->balanceValue.get(), layer->distanceValue.get()})
    figures.push_back({l, l->stripRebuilds()});
  layer->records.endRun({700, 0, 30.0f});  // the best and the balance stay
  layer->showResults();
  layer->setVisible(true);
  zx::NullRenderDevice device;
  zx::Renderer renderer(&device);
  layer->visit(renderer, zx::Affine::identity(), 1.0f);
  for (const Made& m : made) {
    SCOPED_TRACE(m.label->getString());
    EXPECT_GE(m.rebuilds, 1) << "drawn with the scene";
    EXPECT_EQ(m.label->textureRebuilds(), m.rebuilds + (m.label->getString() != m.text ? 1 : 0));
  }
  for (const Figure& f : figures) {
    SCOPED_TRACE(f.label->getString());
    EXPECT_GE(f.rebuilds, 1) << "its strip made with the scene";
    EXPECT_EQ(f.label->stripRebuilds(), f.rebuilds) << "a new figure only moves quads";
  }
  EXPECT_EQ(layer->distanceValue->getString(), "700m");
}

TEST_F(GameOverPanelTest, ContinueButtonTakesAPressOnlyAtTheFullPrice) {
  struct Case {
    int before, runCoins;
    bool allowed;
    int after;  // TOTALCOINS after pressing continue
  } cases[] = {
      {100, 50, true, 0},     // exactly 150 with the run's coins: allowed, leaves 0
      {150, 0, true, 0},      // exactly 150 from earlier runs
      {100, 49, false, 149},  // one short: the press does nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before + c.runCoins);
    TearDown();
    SetUp();
    profile::set(profile::TOTALCOINS, c.before);
    auto scene = zx::Scene::create();
    auto layer = GameOverLayer::create();
    scene->addChild(layer);
    zx::Director::getInstance().runWithScene(scene);
    layer->records.endRun({300, c.runCoins, 5.0f});
    layer->showResults();
    layer->setVisible(true);
    EXPECT_EQ(layer->continueButton->getOpacity(), c.allowed ? 255 : 128);
    // A press on the button's lower-left corner (edges belong to it).
    zx::Touch t;
    t.location = layer->continueButton->getPosition();
    EXPECT_TRUE(layer->onTouchBegan(t)) << "the visible panel takes every touch";
    layer->onTouchEnded(t);
    EXPECT_EQ(layer->records.continuesUsed, c.allowed ? 1 : 0);
    EXPECT_EQ(get("TOTALCOINS"), c.after);
    EXPECT_EQ(clicks(), 0) << "continue makes no click";
    // A refused press answers: the price shakes, a soft "no", the coins missing.
    EXPECT_EQ(played("refused.ogg"), c.allowed ? 0 : 1);
    EXPECT_EQ(ui::shaking(layer->continueButton.get()), !c.allowed);
    EXPECT_EQ(layer->missingLabel->isVisible(), !c.allowed);
    if (!c.allowed) {
      EXPECT_EQ(layer->missingLabel->getString(), "1 more coin needed");
      EXPECT_FALSE(layer->continueCaption->isVisible()) << "the line takes the caption's place";
      const zx::Vec2 rest = layer->continueButton->getPosition();
      frames(30);
      EXPECT_FALSE(ui::shaking(layer->continueButton.get()));
      EXPECT_EQ(layer->continueButton->getPosition(), rest) << "back where it stood";
    }
  }
}

// A run that reaches the best (equal counts) or the copter's own best says
// so with a line, a sound when the panel comes down and, for the best, the
// figure highlighted; a shorter run shows none of it.
TEST_F(GameOverPanelTest, ANewBestIsCelebrated) {
  struct Case {
    const char* what;
    int best, copterBest, distance;
    const char* line;  // null: no line
    bool highlighted;
  } cases[] = {
      {"past the best", 300, 300, 400, "New best!", true},
      {"equal to the best", 400, 100, 400, "New best!", true},
      {"the copter's best only", 900, 100, 400, "New copter best!", false},
      {"short of both", 900, 500, 400, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    profile::set(profile::BESTSCORE, c.best);
    profile::set(profile::copBest(0), c.copterBest);
    auto scene = zx::Scene::create();
    auto layer = GameOverLayer::create();
    scene->addChild(layer);
    zx::Director::getInstance().runWithScene(scene);
    layer->records.runDistance = c.distance;
    const int strips = layer->bestValue->stripRebuilds();
    layer->Stop();
    EXPECT_EQ(layer->bestValue->stripRebuilds(), strips) << "either colour of the best made with the panel";
    EXPECT_EQ(layer->newBestLabel->isVisible(), c.line != nullptr);
    if (c.line) {
      EXPECT_EQ(layer->newBestLabel->getString(), c.line);
    }
    EXPECT_EQ(layer->bestValue->getTextColor() != layer->distanceValue->getTextColor(), c.highlighted);
    EXPECT_EQ(played("newbest.ogg"), 0) << "not over the crash";
    frames(61);
    EXPECT_EQ(played("newbest.ogg"), c.line ? 1 : 0) << "with the panel";
  }
}

// After a continue the panel offers retry and home only: they close up
// about the middle instead of leaving the continue's place empty.
TEST_F(GameOverPanelTest, WithoutContinueRetryAndHomeCloseUp) {
  profile::set(profile::TOTALCOINS, 500);
  auto layer = GameOverLayer::create();
  layer->records.endRun({300, 0, 5.0f});
  layer->showResults();
  const float wide = layer->homeButton->getPositionX() - layer->retryButton->getPositionX();
  const float cx = zx::Director::getInstance().getVisibleOrigin().x + 0.5f * 2560;
  layer->continueRun();
  layer->records.endRun({600, 0, 9.0f});
  layer->showResults();
  const float close = layer->homeButton->getPositionX() - layer->retryButton->getPositionX();
  EXPECT_LT(close, 0.6f * wide);
  EXPECT_GE(close, layer->retryBg->getContentSize().width) << "still apart";
  EXPECT_FLOAT_EQ(0.5f * (layer->homeButton->getPositionX() + layer->retryButton->getPositionX()), cx);
  EXPECT_EQ(layer->retryBg->getPosition(), layer->retryButton->getPosition());
  EXPECT_EQ(layer->homeBg->getPosition(), layer->homeButton->getPosition());
}

// The count a continue takes back earns its ad again when the run ends again.
TEST_F(GameOverPanelTest, ContinuedRunEarnsTheSameAdAgain) {
  struct Step {
    bool continueFirst;
    int preloadFullscreen, preloadVideo;
  } steps[] = {{false, 0, 0}, {false, 1, 0}, {true, 2, 0},  {false, 2, 0},
               {false, 2, 0}, {false, 2, 0}, {false, 2, 1}, {true, 2, 2}};
  profile::set(profile::TOTALCOINS, 10000);
  profile::set(profile::NOGAMES, 2);
  auto layer = GameOverLayer::create();
  for (const Step& s : steps) {
    if (s.continueFirst) layer->continueRun();
    layer->Stop();
    layer->gameOver(0);
    EXPECT_EQ(services.preloadFullscreen, s.preloadFullscreen) << get("NOGAMES");
    EXPECT_EQ(services.preloadVideo, s.preloadVideo) << get("NOGAMES");
    EXPECT_EQ(services.showFullscreen, services.preloadFullscreen);
    EXPECT_EQ(services.showVideo, services.preloadVideo);
    EXPECT_FALSE(layer->fullscreenAdPending || layer->videoAdPending) << "shown with the panel";
    layer->records.continuesUsed = 0;  // as a retry would
    layer->retryPressed = true;
    zx::Touch t;
    layer->onTouchEnded(t);
  }
}

TEST_F(GameOverPanelTest, ASecondStopInTheSameRunEndIsIgnored) {
  auto layer = GameOverLayer::create();
  layer->Stop();
  layer->Stop();
  EXPECT_EQ(get("NOGAMES"), 1);
  EXPECT_EQ(std::count(services.screens.begin(), services.screens.end(), "Game Over"), 1);
}

TEST_F(GameOverPanelTest, PanelDropsInOneSecondAfterStop) {
  auto scene = zx::Scene::create();
  auto layer = GameOverLayer::create();
  layer->setVisible(false);
  layer->setPosition(0, 1440);
  scene->addChild(layer);
  zx::Director::getInstance().runWithScene(scene);
  layer->Stop();
  frames(59);
  EXPECT_FALSE(layer->isVisible());
  frames(2);
  EXPECT_TRUE(layer->isVisible());
  EXPECT_EQ(services.bannerShown, 1);
  frames(20);
  EXPECT_FLOAT_EQ(layer->getPositionY(), 0) << "moved down by one visible height";
}

}  // namespace
