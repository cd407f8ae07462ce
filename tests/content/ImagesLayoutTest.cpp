// The interface art in the screens that lay it out, on every screen shape we ship for:
// the main menu's title words clear the top row of buttons, and the game-over card fits
// the screen and holds its texts and buttons without overlaps. The screens are the real
// ones, built with the real sheets of the class each surface picks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "ClassAssets.h"
#include "app/ResolutionClass.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ImageIO.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrame.h"
#include "menus/MainMenuScene.h"
#include "overlays/GameOverLayer.h"
#include "overlays/PauseLayer.h"
#include "tests/support/TempDir.h"

using namespace zxcontent;

namespace {

struct Shape {
  int w, h;
};

// 21:9 down to 5:4, phones and tablets, every class
const Shape kShapes[] = {{2560, 1080}, {2520, 1080}, {2340, 1080}, {1920, 1080},
                         {854, 480},   {1024, 768},  {1280, 1024}, {2560, 1600}};

std::string describe(const ::testing::TestParamInfo<Shape>& info) {
  return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
}

bool inside(const zx::Rect& inner, const zx::Rect& outer) {
  return inner.getMinX() >= outer.getMinX() && inner.getMaxX() <= outer.getMaxX() &&
         inner.getMinY() >= outer.getMinY() && inner.getMaxY() <= outer.getMaxY();
}

bool overlap(const zx::Rect& a, const zx::Rect& b) {
  return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
         b.getMinY() < a.getMaxY();
}

std::string str(const zx::Rect& r) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "[%.0f..%.0f x %.0f..%.0f]", r.getMinX(), r.getMaxX(), r.getMinY(),
                r.getMaxY());
  return buf;
}

// The opaque part of an image file, in its own pixels with y up; empty when unreadable.
zx::Rect opaqueBox(const std::string& path) {
  zx::Image img;
  if (path.empty() || !zx::loadImageFile(path, img)) return zx::Rect();
  int x0 = img.width, x1 = -1, y0 = img.height, y1 = -1;
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.rgba[(size_t(y) * img.width + x) * 4 + 3] > 0) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) return zx::Rect();
  return zx::Rect(float(x0), float(img.height - 1 - y1), float(x1 - x0 + 1), float(y1 - y0 + 1));
}

// The rounded card of a panel sprite drawn from "layerbg.png": the image's opaque box,
// scaled and placed as the sprite is.
zx::Rect cardOf(const zx::Sprite& panel) {
  const zx::Rect own = opaqueBox(zx::FileUtils::getInstance().fullPathForFilename("layerbg.png"));
  const zx::Rect img = panel.getBoundingBox();
  const float k = panel.getScale();
  return zx::Rect(img.getMinX() + k * own.getMinX(), img.getMinY() + k * own.getMinY(), k * own.size.width,
                  k * own.size.height);
}

// A heading's letters: its box carries the glow's margin and the font's line gap, while
// the letters of "Paused" and "Game Over" span about 0.75 of the font size about the
// label's centre (measured in screenshots); 0.8 leaves a little slack.
zx::Rect letters(const zx::Label& l) {
  const float size = 0.8f * l.getFontSize();
  return zx::Rect(l.getBoundingBox().getMinX(), l.getPositionY() - size / 2, l.getBoundingBox().size.width,
                  size);
}

class ScreenLayout : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    rc = pickResolutionClass(GetParam().w, GetParam().h);
    auto& d = zx::Director::getInstance();
    d.reset();
    d.setFrameSize(float(GetParam().w), float(GetParam().h));
    d.setDesignResolutionSize(rc.designWidth, rc.designHeight, zx::ResolutionPolicy::NO_BORDER);
    zx::FileUtils::getInstance().setAssetRoot(assetRoot());
    zx::FileUtils::getInstance().setSearchPaths(rc.searchPaths);
    auto& cache = zx::SpriteFrameCache::getInstance();
    cache.removeAll();
    for (const auto& sheet : rc.sheets) ASSERT_TRUE(cache.addSpriteFramesWithFile(sheet)) << sheet;
    profile.erase();
    profile.open();
    zx::AudioEngine::getInstance().setDevice(&audio);
    visible = zx::Rect(d.getVisibleOrigin().x, d.getVisibleOrigin().y, d.getVisibleSize().width,
                       d.getVisibleSize().height);
  }

  void TearDown() override {
    zx::Director::getInstance().reset();
    zx::SpriteFrameCache::getInstance().removeAll();
    zx::AudioEngine::getInstance().setDevice(nullptr);
    zx::SettingsStore::getInstance().close();
  }

  ResolutionClass rc;
  zxtest::TempProfile profile;
  zx::RecordingAudio audio;
  zx::Rect visible;
};

TEST_P(ScreenLayout, MenuTitlesClearTheButtonRows) {
  auto menu = MainMenuScene::create();
  const float H = visible.size.height;
  const zx::Rect t1 = menu->title1->getBoundingBox(), t2 = menu->title2->getBoundingBox();
  float rowsTop = 0;
  for (const auto& b : menu->buttons) {
    const zx::Rect r = b->getBoundingBox();
    rowsTop = std::max(rowsTop, r.getMaxY());
    EXPECT_TRUE(inside(r, visible)) << "button off screen " << str(r);
  }
  EXPECT_GT(t2.getMinY(), rowsTop) << "\"TARNWILD\" " << str(t2) << " overlaps the top row of buttons";
  // ... with the words at full size where the menu puts them (the menu would shrink
  // them as a last resort, which the art must never need)
  EXPECT_EQ(menu->title1->getScale(), 1.0f);
  EXPECT_FLOAT_EQ(menu->title1->getPositionY(), visible.getMinY() + 0.75f * H);
  EXPECT_FLOAT_EQ(menu->title2->getPositionY(), menu->title1->getPositionY() - t1.size.height);
  EXPECT_LT(t1.getMaxY(), visible.getMaxY()) << "\"ZEPHYRIX\" leaves the top of the screen";
  EXPECT_TRUE(inside(t1, visible) && inside(t2, visible)) << str(t1) << " " << str(t2);
  // still a proper hub: neither the buttons nor the words shrink to nothing (measured
  // against the height a 16:9 screen of this width has)
  const float H169 = std::min(H, visible.size.width * 9 / 16);
  EXPECT_GT(menu->buttons[0]->getContentSize().height, 0.09f * H169);
  EXPECT_GT(t1.size.height, 0.1f * H169);
}

TEST_P(ScreenLayout, GameOverCardHoldsItsTextsAndButtons) {
  auto layer = GameOverLayer::create();
  // the widest values a run shows
  layer->distanceValue->setString("4000m");
  layer->bestValue->setString("4000m");
  layer->balanceValue->setString("99999");

  const zx::Rect card = cardOf(*layer->panelBg);
  ASSERT_GT(card.size.width, 0) << "layerbg.png has no opaque card";
  EXPECT_TRUE(inside(card, visible)) << "card " << str(card) << " leaves the screen " << str(visible);

  struct Item {
    const char* what;
    zx::Node* node;
  } items[] = {
      {"distance caption", layer->distanceCaption.get()},
      {"best caption", layer->bestCaption.get()},
      {"coins caption", layer->coinsCaption.get()},
      {"distance", layer->distanceValue.get()},
      {"best", layer->bestValue.get()},
      {"balance", layer->balanceValue.get()},
      {"Continue", layer->continueCaption.get()},
      {"price button", layer->continueButton.get()},
      {"price coin", layer->priceCoin.get()},
      {"price", layer->priceLabel.get()},
      {"retry", layer->retryBg.get()},
      {"home", layer->homeBg.get()},
  };
  for (const Item& it : items)
    EXPECT_TRUE(inside(it.node->getBoundingBox(), card))
        << it.what << " " << str(it.node->getBoundingBox()) << " sticks out of the card " << str(card);
  EXPECT_TRUE(inside(letters(*layer->title), card)) << "title " << str(letters(*layer->title));

  const zx::Rect caption = layer->continueCaption->getBoundingBox();
  for (zx::Node* button : {layer->retryBg.get(), layer->homeBg.get()})
    EXPECT_FALSE(overlap(caption, button->getBoundingBox()))
        << "\"Continue\" " << str(caption) << " runs into a button " << str(button->getBoundingBox());
  // the price sits on its button
  EXPECT_TRUE(inside(layer->priceCoin->getBoundingBox(), layer->continueButton->getBoundingBox()));
  EXPECT_LT(layer->priceLabel->getBoundingBox().getMaxX(), layer->continueButton->getBoundingBox().getMaxX());
}

TEST_P(ScreenLayout, PausePanelHoldsItsTitleAndSwitches) {
  auto layer = PauseLayer::create();
  const zx::Rect card = cardOf(*layer->panelBg);
  ASSERT_GT(card.size.width, 0);
  EXPECT_TRUE(inside(card, visible)) << "card " << str(card) << " leaves the screen " << str(visible);
  const zx::Label* title = nullptr;
  for (const auto& child : layer->getChildren())
    if (auto* l = dynamic_cast<const zx::Label*>(child.get())) title = l;
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(inside(letters(*title), card))
      << "\"Paused\" " << str(letters(*title)) << " card " << str(card);
  for (zx::Sprite* b : {layer->resumeBg.get(), layer->musicBg.get(), layer->soundBg.get()}) {
    EXPECT_TRUE(inside(b->getBoundingBox(), card)) << str(b->getBoundingBox());
    EXPECT_FALSE(overlap(b->getBoundingBox(), letters(*title))) << "a button runs into \"Paused\"";
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenLayout, ::testing::ValuesIn(kShapes), describe);

}  // namespace
