// The HUD's two counters are refreshed every frame of flight; they must only
// reformat their text when the figure on screen changes, so steady flight
// costs no heap allocation at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/NullRenderDevice.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "flight/GameController.h"
#include "overlays/HUDLayer.h"
#include "tests/support/HeapCounter.h"

namespace {

class HudCounterTest : public UiFixture {
 protected:
  void TearDown() override {
    hud.reset();
    UiFixture::TearDown();
  }
  zx::Ptr<HUDLayer> hud;
};

TEST_F(HudCounterTest, CountersFormatOnlyWhenTheShownFigureChanges) {
  hud = HUDLayer::create();
  struct Step {
    int metres, coins;
    const char* distanceText;
    const char* coinText;
  };
  // Each step is held for many frames, as the play field would.
  const Step steps[] = {
      {0, 0, "0m", "0"},     {3, 0, "3m", "0"}, {3, 4, "3m", "4"},
      {125, 4, "125m", "4"}, {0, 0, "0m", "0"},  // a retry starts the figures again
  };
  for (const Step& s : steps) {
    hud->updateValues(s.metres, s.coins, 1.0f / 60);
    EXPECT_EQ(hud->distanceLabel->getString(), s.distanceText);
    EXPECT_EQ(hud->coinLabel->getString(), s.coinText);
    const long before = heapAllocations();
    for (int frame = 0; frame < 120; ++frame) hud->updateValues(s.metres, s.coins, 1.0f / 60);
    EXPECT_EQ(heapAllocations() - before, 0) << "steady flight at " << s.distanceText;
  }
}

// Drawn, a changing figure only moves glyphs of the strip the counter made
// at its first draw: no texture is made again and nothing is allocated.
TEST_F(HudCounterTest, ChangingFiguresDrawWithoutNewTexturesOrAllocations) {
  zx::Director& d = zx::Director::getInstance();
  zx::NullRenderDevice device(1920, 1080);
  zx::Renderer renderer(&device);
  d.setRenderer(&renderer);
  auto scene = zx::Scene::create();
  hud = HUDLayer::create();
  scene->addChild(hud);
  d.runWithScene(scene);
  ASSERT_EQ(d.getVisibleSize().width, 2560);
  // The widest figures first: the renderer's batch finds its size.
  hud->updateValues(8888, 8888, 1.0f / 60);
  d.drawFrame(1.0f / 60, true);
  const int textures = device.texturesCreated;
  const int stripBuilds = hud->distanceLabel->stripRebuilds() + hud->coinLabel->stripRebuilds();
  const long before = heapAllocations();
  for (int m = 0; m < 400; ++m) {
    hud->updateValues(m, m / 3, 1.0f / 60);
    d.drawFrame(1.0f / 60, true);
  }
  EXPECT_EQ(heapAllocations() - before, 0);
  EXPECT_EQ(device.texturesCreated, textures);
  EXPECT_EQ(hud->distanceLabel->stripRebuilds() + hud->coinLabel->stripRebuilds(), stripBuilds);
  EXPECT_EQ(hud->distanceLabel->getString(), "399m");
  EXPECT_EQ(hud->coinLabel->getString(), "133");
  d.reset();
  d.setRenderer(nullptr);
}

// The splash makes the counters' strip ahead: the HUD of a play scene built
// later makes no texture for its figures and draws them from that strip.
TEST_F(HudCounterTest, CountersMadeAheadLeaveTheHudNoStripToMake) {
  zx::Director& d = zx::Director::getInstance();
  zx::NullRenderDevice device(1920, 1080);
  zx::Renderer renderer(&device);
  d.setRenderer(&renderer);
  HUDLayer::makeCountersAhead();
  const int textures = device.texturesCreated;
  EXPECT_GE(textures, 1) << "the strip is made now";
  hud = HUDLayer::create();
  hud->updateValues(8888, 8888, 1.0f / 60);
  EXPECT_GT(hud->distanceLabel->getContentSize().width, 0);
  EXPECT_EQ(device.texturesCreated, textures) << "the HUD found its strip made";
  EXPECT_EQ(hud->distanceLabel->stripTexture(), hud->coinLabel->stripTexture());
  hud->coinX2(true);
  ASSERT_NE(hud->x2Label, nullptr);
  EXPECT_EQ(hud->x2Label->stripTexture(), hud->coinLabel->stripTexture()) << "the mark shares it";
  EXPECT_EQ(device.texturesCreated, textures);
  hud.reset();
  d.setRenderer(nullptr);
}

TEST_F(HudCounterTest, CoinDoublingMarkStaysClearOfAGrowingCount) {
  hud = HUDLayer::create();
  hud->updateValues(0, 7, 1.0f / 60);
  hud->coinX2(true);
  ASSERT_NE(hud->x2Icon, nullptr);
  for (int coins : {7, 12, 150, 4321, 3}) {
    SCOPED_TRACE(coins);
    hud->updateValues(0, coins, 1.0f / 60);
    const float countRight = hud->coinLabel->getBoundingBox().getMaxX();
    EXPECT_GT(hud->x2Icon->getBoundingBox().getMinX(), countRight);
    EXPECT_NEAR(hud->x2Icon->getPositionX() - countRight, hud->coinIcon->getContentSize().width / 2, 0.01f);
    EXPECT_GE(hud->x2Label->getBoundingBox().getMinX(), hud->x2Icon->getBoundingBox().getMaxX() - 0.01f);
  }
}

// A shot or a coin doubling picked up in flight shows a button or a mark
// the HUD made with itself: the first pickup allocates no more than later ones.
TEST_F(HudCounterTest, PickupsShowTheShootButtonAndTheDoublingMarkWithoutAllocating) {
  hud = HUDLayer::create();
  hud->updateValues(0, 7, 1.0f / 60);
  const long before = heapAllocations();
  for (int pickup = 0; pickup < 3; ++pickup) {
    hud->setBulletButton();
    hud->coinX2(true);
    EXPECT_TRUE(hud->shootButton && hud->shootButton->getParent() == hud.get());
    EXPECT_TRUE(hud->x2Icon && hud->x2Icon->getParent() == hud.get());
    hud->removeBulletButton();
    hud->coinX2(false);
    EXPECT_EQ(hud->shootButton, nullptr);
    EXPECT_EQ(hud->x2Icon, nullptr);
  }
  EXPECT_EQ(heapAllocations() - before, 0);
}

}  // namespace

namespace {

// A coin taken makes the counter and its icon swell and glow for a moment,
// then settle back; a count that drops (a retry) does not flash.
TEST_F(HudCounterTest, CoinCounterFlashesWhenACoinIsTakenThenSettles) {
  hud = HUDLayer::create();
  const float frame = 1.0f / 60;
  hud->updateValues(0, 3, frame);
  EXPECT_GT(hud->coinLabel->getScale(), 1.2f) << "flashes on the first frame";
  EXPECT_GT(hud->coinIcon->getScale(), 1.2f);
  EXPECT_LT(hud->coinLabel->getColor().b, 100) << "glows gold";
  float last = hud->coinLabel->getScale();
  int frames = 1;
  while (hud->coinLabel->getScale() > 1.0f && frames < 120) {
    hud->updateValues(0, 3, frame);
    EXPECT_LE(hud->coinLabel->getScale(), last) << "settles without bouncing";
    last = hud->coinLabel->getScale();
    ++frames;
  }
  EXPECT_NEAR(frames * frame, HUDLayer::kCoinFlashTime, 2 * frame);
  EXPECT_EQ(hud->coinIcon->getScale(), 1.0f);
  EXPECT_EQ(hud->coinLabel->getColor().b, 255) << "white again";
  hud->updateValues(0, 0, frame);
  EXPECT_EQ(hud->coinLabel->getScale(), 1.0f) << "a count that drops does not flash";
}

// On every screen shape the counters sit inside the view with room to spare
// at the edges, and a run that starts a little left of the distance origin
// (cropped 5:4 and tall screens) shows "0m", never a negative figure.
TEST_F(HudCounterTest, CountersSitInsetAndNeverShowANegativeDistance) {
  const struct { float w, h; } screens[] = {{1920, 1080}, {1280, 1024}, {1080, 1920}, {2560, 1080}};
  for (const auto& s : screens) {
    SCOPED_TRACE(std::to_string(int(s.w)) + "x" + std::to_string(int(s.h)));
    setUpCanvas(s.w, s.h);
    hud = HUDLayer::create();
    const zx::Size v = zx::Director::getInstance().getVisibleSize();
    const zx::Vec2 o = zx::Director::getInstance().getVisibleOrigin();
    const float inset = 0.01f * v.height;
    EXPECT_GE(hud->distanceLabel->getPositionX(), o.x + inset) << "distance at the left edge";
    const float coinRight = hud->coinLabel->getPositionX() + hud->coinLabel->getContentSize().width;
    EXPECT_LE(coinRight, o.x + v.width - inset);
    EXPECT_LE(hud->distanceLabel->getPositionY() + hud->distanceLabel->getContentSize().height,
              o.y + v.height);
    for (int travel : {-200, -1, 0}) {
      hud->updateValues(GameController::metresFor(float(travel), v.width), 0, 1.0f / 60);
      EXPECT_EQ(hud->distanceLabel->getString(), "0m") << travel;
      EXPECT_EQ(hud->distance, 0) << travel;
    }
    hud.reset();
  }
}

}  // namespace

namespace {

// A plate's box spans a node's box from side to side and holds its middle
// height, on screen.
void expectBacks(const CounterPlate& plate, const zx::Node& node, const char* what) {
  const zx::Rect p = plate.covered(), n = node.getBoundingBox();
  EXPECT_LE(p.getMinX(), n.getMinX()) << what;
  EXPECT_GE(p.getMaxX(), n.getMaxX()) << what;
  EXPECT_LT(p.getMinY(), n.getMidY()) << what;
  EXPECT_GT(p.getMaxY(), n.getMidY()) << what;
}

// Behind each counter a soft dark plate keeps the white figures readable over
// gold coins and white clouds. On every screen shape it spans its figure (the
// coin count with its icon, and the doubling mark while that shows), stays on
// screen, widens as the figure grows and stretches its picture only a little
// away from the picture's own shape, so the rounded ends never visibly bend.
TEST_F(HudCounterTest, PlatesBackEachCounterOnEveryScreenAndFollowItsWidth) {
  const struct { float w, h; } screens[] = {{1920, 1080}, {854, 480}, {1024, 768}, {2520, 1080}};
  for (const auto& s : screens) {
    SCOPED_TRACE(std::to_string(int(s.w)) + "x" + std::to_string(int(s.h)));
    setUpCanvas(s.w, s.h);
    hud = HUDLayer::create();
    const zx::Size v = zx::Director::getInstance().getVisibleSize();
    const zx::Vec2 o = zx::Director::getInstance().getVisibleOrigin();
    float lastDistance = 0, lastCoins = 0;
    for (const auto& [metres, coins] : {std::pair{0, 0}, {88, 45}, {4000, 1234}}) {
      SCOPED_TRACE(std::to_string(metres) + "m " + std::to_string(coins));
      for (int frame = 0; frame < 30; ++frame) hud->updateValues(metres, coins, 1.0f / 60);
      const CounterPlate* plates[] = {hud->distancePlate.get(), hud->coinPlate.get()};
      for (const CounterPlate* plate : plates) {
        ASSERT_NE(plate->sprite->getSpriteFrame(), nullptr) << "no plate picture in the sheet";
        const zx::Rect box = plate->covered();
        const zx::Rect drawn = plate->sprite->getBoundingBox();  // the picture is drawn over the box
        EXPECT_NEAR(drawn.getMinX(), box.getMinX(), 0.01f);
        EXPECT_NEAR(drawn.getMaxX(), box.getMaxX(), 0.01f);
        EXPECT_NEAR(drawn.getMinY(), box.getMinY(), 0.01f);
        EXPECT_NEAR(drawn.getMaxY(), box.getMaxY(), 0.01f);
        EXPECT_GE(box.getMinX(), o.x);
        EXPECT_LE(box.getMaxY(), o.y + v.height + 0.5f);
        const zx::Size art = plate->sprite->getSpriteFrame()->originalSize;
        const float stretch = (box.size.width / box.size.height) / (art.width / art.height);
        EXPECT_GT(stretch, 1 / 1.2f);
        EXPECT_LT(stretch, 1.2f);
      }
      expectBacks(*hud->distancePlate, *hud->distanceLabel, "distance");
      expectBacks(*hud->coinPlate, *hud->coinLabel, "coin count");
      expectBacks(*hud->coinPlate, *hud->coinIcon, "coin icon");
      EXPECT_GT(hud->distancePlate->covered().size.width, lastDistance);
      EXPECT_GT(hud->coinPlate->covered().size.width, lastCoins);
      lastDistance = hud->distancePlate->covered().size.width;
      lastCoins = hud->coinPlate->covered().size.width;
    }
    // The doubling mark joins the coin group while it shows; the flash of a
    // coin taken swells the count, and the plate keeps up with it.
    hud->coinX2(true);
    expectBacks(*hud->coinPlate, *hud->x2Label, "doubling mark");
    hud->updateValues(4000, 1235, 1.0f / 60);
    ASSERT_GT(hud->coinLabel->getScale(), 1.0f);
    expectBacks(*hud->coinPlate, *hud->coinLabel, "flashing count");
    expectBacks(*hud->coinPlate, *hud->x2Label, "doubling mark beside a flashing count");
    hud->coinX2(false);
    EXPECT_LT(hud->coinPlate->covered().size.width, lastCoins * 1.5f)
        << "the mark gone, the plate shrinks back";
    hud.reset();
  }
}

// Drawn with the real sheets: the plates are the first thing of the HUD
// (under the figures and buttons, over the play field beneath the HUD), and
// they share one batch with the coin icon, so they cost no draw call.
class HudPlateDrawTest : public HudCounterTest {
 protected:
  bool useRealArt() const override { return true; }
  void SetUp() override {
    HudCounterTest::SetUp();
    // The sheets again, now with a device to hold their textures.
    zx::Director::getInstance().setRenderer(&renderer);
    reloadSheets();
  }
  void TearDown() override {
    hud.reset();
    zx::Director::getInstance().reset();
    zx::Director::getInstance().setRenderer(nullptr);
    reloadSheets();
    HudCounterTest::TearDown();
  }
  static void reloadSheets() {
    zx::SpriteFrameCache::getInstance().removeAll();
    zx::TextureCache::getInstance().removeAll();
    for (const std::string& sheet : pickResolutionClass(1920, 1080).sheets)
      zx::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
  }

  struct RecordingDevice : zx::NullRenderDevice {
    RecordingDevice() : NullRenderDevice(1920, 1080) {}
    void submit(uint32_t texture, const zx::Vertex* v, int count) override {
      NullRenderDevice::submit(texture, v, count);
      batches.push_back({texture, count});
    }
    std::vector<std::pair<uint32_t, int>> batches;  // texture, vertices
  };
  RecordingDevice device;
  zx::Renderer renderer{&device};
};

TEST_F(HudPlateDrawTest, PlatesDrawFirstInTheCoinIconsBatch) {
  zx::Director& d = zx::Director::getInstance();
  auto scene = zx::Scene::create();
  hud = HUDLayer::create();
  scene->addChild(hud);
  d.runWithScene(scene);
  hud->updateValues(250, 40, 1.0f / 60);
  for (int frame = 0; frame < 30; ++frame) hud->updateValues(250, 40, 1.0f / 60);
  const zx::Texture* plateSheet = hud->distancePlate->sprite->getTexture().get();
  ASSERT_NE(plateSheet, nullptr);
  ASSERT_NE(plateSheet->handle(), 0u);
  ASSERT_EQ(hud->coinIcon->getTexture().get(), plateSheet) << "the plates and the coin share a sheet";

  device.batches.clear();
  d.drawFrame(1.0f / 60, true);
  const std::vector<std::pair<uint32_t, int>> shown = device.batches;
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.front(), std::make_pair(plateSheet->handle(), 3 * 6)) << "two plates and the icon, first";
  int plateBatches = 0;
  for (const auto& b : shown) plateBatches += b.first == plateSheet->handle();
  EXPECT_EQ(plateBatches, 1);

  hud->distancePlate->setVisible(false);
  hud->coinPlate->setVisible(false);
  device.batches.clear();
  d.drawFrame(1.0f / 60, true);
  EXPECT_EQ(device.batches.size(), shown.size()) << "the plates add a draw call";

  // The doubling mark's coin and the shoot button join the batch too.
  hud->distancePlate->setVisible(true);
  hud->coinPlate->setVisible(true);
  hud->coinX2(true);
  hud->setBulletButton();
  device.batches.clear();
  d.drawFrame(1.0f / 60, true);
  plateBatches = 0;
  for (const auto& b : device.batches) plateBatches += b.first == plateSheet->handle();
  EXPECT_EQ(plateBatches, 1);
  EXPECT_EQ(device.batches.front(), std::make_pair(plateSheet->handle(), 5 * 6))
      << "plates, coins, shoot button";
}

}  // namespace

namespace {

// The doubling mark's text is cut from the counters' glyph strip: showing it
// costs no draw call of its own, and it keeps the size and place the mark's
// text has as a label of its own at the height of its coin.
TEST_F(HudPlateDrawTest, DoublingMarkDrawsInTheCountersBatch) {
  zx::Director& d = zx::Director::getInstance();
  auto scene = zx::Scene::create();
  hud = HUDLayer::create();
  scene->addChild(hud);
  d.runWithScene(scene);
  for (int frame = 0; frame < 30; ++frame) hud->updateValues(250, 40, 1.0f / 60);
  auto vertices = [](const std::vector<std::pair<uint32_t, int>>& batches) {
    int n = 0;
    for (const auto& b : batches) n += b.second;
    return n;
  };
  device.batches.clear();
  d.drawFrame(1.0f / 60, true);
  const std::vector<std::pair<uint32_t, int>> without = device.batches;

  hud->coinX2(true);
  device.batches.clear();
  d.drawFrame(1.0f / 60, true);
  const std::vector<std::pair<uint32_t, int>> with = device.batches;
  ASSERT_NE(hud->x2Label, nullptr);
  EXPECT_EQ(with.size(), without.size()) << "the mark added a draw call";
  EXPECT_EQ(vertices(with) - vertices(without), 3 * 6) << "its coin, the x and the 2";
  ASSERT_NE(hud->x2Label->stripTexture(), nullptr);
  EXPECT_EQ(hud->x2Label->stripTexture(), hud->coinLabel->stripTexture());

  const float coinHeight = hud->coinIcon->getContentSize().height;
  auto own = zx::Label::createWithTTF("x2", "fonts/SubHeading.ttf", coinHeight);
  own->enableOutline(zx::Color4B::BLACK, 1);
  const float pixel = 1 / zx::Director::getInstance().getContentScale();
  EXPECT_NEAR(hud->x2Label->getContentSize().height, own->getContentSize().height, pixel);
  EXPECT_NEAR(hud->x2Label->getContentSize().width, own->getContentSize().width, 2 * pixel);
  EXPECT_LT(hud->x2Label->getContentSize().height, 0.75f * hud->coinLabel->getContentSize().height)
      << "the mark stays smaller than the count";

  // Gone again, it leaves the batches as they were.
  hud->coinX2(false);
  device.batches.clear();
  d.drawFrame(1.0f / 60, true);
  EXPECT_EQ(device.batches, without);
}

}  // namespace
