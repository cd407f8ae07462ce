#include "overlays/HUDLayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/GameServices.h"
#include "app/ProfileKeys.h"
#include "app/SoundManager.h"
#include "app/Trace.h"
#include "app/UiInput.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "flight/Copter.h"
#include "flight/GameLayer.h"
#include "flight/MCamera.h"
#include "overlays/PauseLayer.h"

namespace {
constexpr const char* kFont = "fonts/SubHeading.ttf";
constexpr uint8_t kFadeStep = 5;
// Room between the counters and the screen's edges, in screen heights.
constexpr float kEdgeInset = 0.02f;
constexpr const char* kCounterGlyphs = "0123456789m";
// The coin-doubling mark's text, in the counters' strip at the height of its
// coin: it draws in the counters' batch.
constexpr const char* kMarkGlyphs = "x2";
// How far a counter's plate reaches beyond the figure's box at each side, in
// heights of the box: room for the plate's rounded ends.
constexpr float kPlateMargin = 0.15f;
// The foot of a figure's box is the font's descent, which digits never reach:
// the plate leaves it out, to sit evenly around the digits.
constexpr float kPlateFoot = 0.12f;
// The HUD's pictures from the pickups' sheet (the plates, the coins, the shoot
// button) draw first, in one batch: under the figures and buttons, which they
// never cover.
constexpr int kPickupSheetZ = -1;
// The counters' and the mark's faces at a screen height, and their one style:
// every label made from them draws from one strip.
std::vector<zx::GlyphFace> counterFaces(float screenHeight, float markHeight) {
  return {{kCounterGlyphs, 0.09f * screenHeight},
          {kMarkGlyphs, markHeight > 0 ? markHeight : 0.045f * screenHeight}};
}
zx::Ptr<zx::GlyphStripLabel> counterLabel(const std::vector<zx::GlyphFace>& faces, size_t shown) {
  auto label = zx::GlyphStripLabel::create(faces, shown, kFont);
  label->setTextColor(zx::Color4B::WHITE);
  // Outlined, so the figures read over a white cloud.
  label->enableOutline(zx::Color4B::BLACK, 1);
  return label;
}
// A counter's box at rest, up the screen: its foot and height.
struct FigureBox {
  float y, height;
};
}  // namespace

HUDLayer::~HUDLayer() {
  Trace::getInstance().removeSource(this);
}

void HUDLayer::makeCountersAhead() {
  const float H = zx::Director::getInstance().getVisibleSize().height;
  auto coin = zx::Sprite::createWithSpriteFrameName("coin.png");
  // One label of the strip, kept, keeps the strip for every HUD after it.
  static auto* kept = new zx::Ptr<zx::GlyphStripLabel>();
  *kept = counterLabel(counterFaces(H, coin->getContentSize().height), 0);
  (void)(*kept)->getContentSize();
}

bool HUDLayer::init() {
  auto& director = zx::Director::getInstance();
  visibleSize = director.getVisibleSize();
  origin = director.getVisibleOrigin();
  const float W = visibleSize.width, H = visibleSize.height;
  const float ox = origin.x, oy = origin.y;
  distance = 0;

  ui::listenForTouches(
      this, [this](zx::Touch& t) { return onTouchBegan(t); }, [this](zx::Touch& t) { onTouchEnded(t); });
  ui::listenForKeys(this, [this](zx::KeyCode k) { onKeyPressed(k); });

  inputLayout = profile::get(profile::INPUT);
  zx::log("Input: %i", inputLayout);

  buttonBg = zx::Sprite::createWithSpriteFrameName("buttonbg.png");
  buttonBg->setAnchorPoint(zx::Vec2(0, 0));
  addChild(buttonBg);
  pauseButton = zx::Sprite::createWithSpriteFrameName("pause.png");
  pauseButton->setAnchorPoint(zx::Vec2(0, 0));
  const zx::Size ps = pauseButton->getContentSize();
  const zx::Vec2 pausePos(ox + W - 1.1f * ps.width, oy + H - 1.1f * ps.height);
  buttonBg->setPosition(pausePos);
  pauseButton->setPosition(pausePos);
  addChild(pauseButton);

  upButton = zx::Sprite::createWithSpriteFrameName("up.png");
  downButton = zx::Sprite::createWithSpriteFrameName("up.png");
  downButton->setFlippedY(true);
  addChild(upButton);
  addChild(downButton);
  const zx::Size us = upButton->getContentSize(), ds = downButton->getContentSize();
  const zx::Vec2 right(ox + W - us.width / 2, oy + us.height / 2);
  const zx::Vec2 left(ox + ds.width / 2, oy + ds.height / 2);
  if (inputLayout == 0) {
    upButton->setPosition(right);
    downButton->setPosition(left);
  } else {
    upButton->setPosition(ox + us.width / 2, oy + us.height / 2);
    downButton->setPosition(ox + W - ds.width / 2, oy + ds.height / 2);
  }

  coinIcon = zx::Sprite::createWithSpriteFrameName("coin.png");
  const float markHeight = coinIcon->getContentSize().height;
  // The counters and the doubling mark's text share one strip, so they draw
  // from one texture in one go.
  const std::vector<zx::GlyphFace> figures = counterFaces(H, markHeight);
  distanceLabel = counterLabel(figures, 0);
  distanceLabel->setString("0m");
  distanceLabel->setAnchorPoint(zx::Vec2(0, 0));
  // The label's box (ascent, descent, outline) is taller than a tenth of the
  // screen, so at nine tenths its digits would be cut off at the top edge:
  // lower the pair just enough to keep the whole box on screen.
  const float labelTop = oy + H - distanceLabel->getContentSize().height;
  // Inset from the left edge with its plate, so no screen crops either.
  const float plateMargin = kPlateMargin * distanceLabel->getContentSize().height;
  distanceLabel->setPosition(ox + kEdgeInset * H + plateMargin, std::min(oy + 0.9f * H, labelTop));
  addChild(distanceLabel);

  coinLabel = counterLabel(figures, 0);
  coinLabel->setString("0");
  coinLabel->setAnchorPoint(zx::Vec2(0, 0));
  coinLabel->setPosition(pauseButton->getPositionX() - 2 * ps.width, distanceLabel->getPositionY());
  addChild(coinLabel);

  distancePlate = CounterPlate::create();
  coinPlate = CounterPlate::create();
  addChild(distancePlate, kPickupSheetZ);
  addChild(coinPlate, kPickupSheetZ);
  coinIcon->setAnchorPoint(zx::Vec2(1, 0.5f));
  coinIcon->setPosition(coinLabel->getPositionX() - coinIcon->getContentSize().width,
                        coinLabel->getPositionY() + coinLabel->getContentSize().height / 2);
  addChild(coinIcon, kPickupSheetZ);
  // The coin-doubling mark and the shoot button are made with the HUD, not
  // in flight.
  x2Text = counterLabel(figures, 1);
  x2Text->setString(kMarkGlyphs);
  x2Text->setAnchorPoint(zx::Vec2(0, 0.5f));
  coinX2(true);
  coinX2(false);
  madeShootButton_ = zx::Sprite::createWithSpriteFrameName("shooting.png");

  controlsLocked = false;
  shootEnabled = false;
  shootRequested = false;
  flightTime = 0;

  Trace::getInstance().addSource(this, [this](Trace::Writer& w) { writeTrace(w); });
  return true;
}

void HUDLayer::writeTrace(Trace::Writer& w) const {
  w.Key("hud");
  w.StartObject();
  w.Key("visible");
  w.Bool(isVisible());
  w.Key("distance");
  w.Int(distance);
  w.Key("coins");
  w.Int(coins);
  w.Key("flightTime");
  w.Double(std::round(flightTime * 1000.0) / 1000.0);
  w.Key("up");
  w.Int(upButton->getOpacity());
  w.Key("down");
  w.Int(downButton->getOpacity());
  w.Key("shoot");
  w.Bool(shootEnabled);
  w.Key("paused");
  w.Bool(pauseLayer && pauseLayer->isVisible());
  w.EndObject();
}

void HUDLayer::updateValues(int metres, int coinCount, float dt) {
  flightTime += dt;
  // Called every frame of flight: the texts change only when the figure on
  // screen does, and then only move glyph quads, so flight allocates nothing.
  bool refit = false;  // the plates follow what they back
  if (metres != shownDistance) {
    shownDistance = metres;
    distanceLabel->setNumber(metres, "m");
    refit = true;
  }
  distance = metres;
  coins = coinCount;
  if (coinCount != shownCoins) {
    // A coin taken makes the counter flash: it swells and glows gold, then
    // settles back over a third of a second.
    if (coinCount > shownCoins) coinFlash = kCoinFlashTime;
    shownCoins = coinCount;
    coinLabel->setNumber(coinCount);
    // Doubled coins keep coming while the mark shows: it moves aside as the
    // count grows a digit, instead of being written over.
    placeX2();
    refit = true;
  }
  if (coinFlash > 0 || coinLabel->getScale() != 1.0f) {
    refit = true;
    coinFlash = std::max(0.0f, coinFlash - dt);
    const float k = coinFlash / kCoinFlashTime;  // 1 at the pick-up, 0 when settled
    coinLabel->setScale(1.0f + 0.3f * k);
    coinIcon->setScale(1.0f + 0.35f * k);
    const auto glow = static_cast<uint8_t>(255.0f - 200.0f * k);  // white to gold
    coinLabel->setColor(zx::Color3B(255, static_cast<uint8_t>(255.0f - 45.0f * k), glow));
    placeX2();  // the swollen count pushes the doubling mark aside too
  }
  if (refit) fitPlates();
}

void HUDLayer::setBulletButton() {
  if (shootButton) removeChild(shootButton.get());
  // One sprite for every shot of the scene.
  shootButton = madeShootButton_;
  addChild(shootButton, kPickupSheetZ);
  shootButton->setOpacity(kShootOpacity);
  const zx::Size ss = shootButton->getContentSize();
  shootButton->setPosition(origin.x + visibleSize.width / 2, origin.y + 1.1f * ss.height);
  shootEnabled = true;
}

void HUDLayer::setShootButtonOpacity(uint8_t opacity) {
  if (shootButton) shootButton->setOpacity(opacity);
}

void HUDLayer::removeBulletButton() {
  shootRequested = false;
  shootEnabled = false;
  if (shootButton) {
    removeChild(shootButton.get());
    shootButton.reset();
  }
}

void HUDLayer::coinX2(bool on) {
  // Always start from no indicator, so a repeated call never stacks two.
  if (x2Icon) removeChild(x2Icon.get());
  if (x2Label) removeChild(x2Label.get());
  x2Icon.reset();
  x2Label.reset();
  if (!on) {
    fitPlates();
    return;
  }
  // Made once and kept, as its text is.
  if (!x2Coin_) {
    x2Coin_ = zx::Sprite::createWithSpriteFrameName("coin.png");
    x2Coin_->setAnchorPoint(zx::Vec2(0, 0.5f));
  }
  x2Icon = x2Coin_;
  addChild(x2Icon, kPickupSheetZ);
  x2Label = x2Text;
  addChild(x2Label);
  placeX2();
  fitPlates();
}

void HUDLayer::fitPlates() {
  if (!distancePlate || !coinPlate) return;
  // From left to right over what it backs; up and down over the figure's
  // box at rest, less its foot (a flashing count swells out of it briefly).
  auto plate = [](const FigureBox& figure, float left, float right) {
    const float h = figure.height, m = kPlateMargin * h;
    return zx::Rect(left - m, figure.y + kPlateFoot * h, right - left + 2 * m, (1 - kPlateFoot) * h);
  };
  const zx::Rect distance = distanceLabel->getBoundingBox();
  distancePlate->cover(plate({distanceLabel->getPositionY(), distanceLabel->getContentSize().height},
                             distance.getMinX(), distance.getMaxX()));
  // The icon, the count and the doubling mark read as one group.
  const zx::Rect count = coinLabel->getBoundingBox();
  const float left = std::min(coinIcon->getBoundingBox().getMinX(), count.getMinX());
  float right = count.getMaxX();
  if (x2Label) right = std::max(right, x2Label->getBoundingBox().getMaxX());
  coinPlate->cover(plate({coinLabel->getPositionY(), coinLabel->getContentSize().height}, left, right));
}

void HUDLayer::placeX2() {
  if (!x2Icon || !x2Label) return;
  x2Icon->setPosition(coinLabel->getPositionX() + coinLabel->getContentSize().width * coinLabel->getScale() +
                          coinIcon->getContentSize().width / 2,
                      coinIcon->getPositionY());
  x2Label->setPosition(x2Icon->getPositionX() + x2Icon->getContentSize().width, coinIcon->getPositionY());
}

bool HUDLayer::insideButton(const zx::Node* button, zx::Vec2 p) {
  return ui::insideNode(button, p);
}

bool HUDLayer::insideShootRegion(zx::Vec2 p) const {
  if (!shootEnabled || !shootButton) return false;
  const zx::Size s = shootButton->getContentSize();
  // Measured from the visible origin, like the button itself, so the region
  // covers the button on screens whose canvas is cropped.
  const float cx = origin.x + visibleSize.width / 2;
  return cx - s.width < p.x && p.x < cx + s.width && p.y < origin.y + 4 * s.height;
}

bool HUDLayer::tutorialInputMatches(const std::string& expected, zx::Vec2 p) const {
  if (expected == "up") return insideButton(upButton.get(), p);
  if (expected == "down") return insideButton(downButton.get(), p);
  if (expected == "shoot") return insideShootRegion(p);
  return expected == "any";
}

void HUDLayer::openPause() {
  SoundManager::getInstance()->playSound(SoundManager::CLICK, false);
  SoundManager::getInstance()->pauseAllSounds();
  if (pauseLayer) pauseLayer->setVisible(true);
  GameServices::getInstance()->showBannerAd(0);
  if (gameLayer) {
    gameLayer->releaseControls();
    gameLayer->pause();
  }
  if (pauseLayer) {
    pauseLayer->runAction(
        zx::EaseBackOut::create(zx::MoveBy::create(0.25f, zx::Vec2(0, -visibleSize.height))));
  }
}

bool HUDLayer::onTouchBegan(zx::Touch& touch) {
  if (!isVisible()) return false;
  const zx::Vec2 p = touch.getLocation();
  const float W = visibleSize.width, H = visibleSize.height;

  if (gameLayer)
    gameLayer->answerDialogTouch(
        [this, p](const std::string& answer) { return tutorialInputMatches(answer, p); });

  // While paused the pause panel above takes every touch; this guards a
  // second press that would stack another drop-in.
  const bool paused = pauseLayer && pauseLayer->isVisible();
  if (!paused && pauseButton->isVisible() && p.x >= pauseButton->getPositionX() && p.x <= origin.x + W &&
      p.y >= origin.y + H - pauseButton->getContentSize().height) {
    openPause();
    return true;
  }

  if (!controlsLocked) {
    Copter* copter = gameLayer ? gameLayer->copter.get() : nullptr;
    MCamera* camera = gameLayer ? gameLayer->camera.get() : nullptr;
    if (insideButton(upButton.get(), p)) {
      if (copter && !copter->diveHeld) {
        copter->climbHeld = true;
        if (camera) {
          camera->easing = true;
          camera->easeLimit = -0.1f;
        }
      }
      fadeFlightButtons();
      return true;
    }
    if (insideButton(downButton.get(), p)) {
      if (copter && !copter->climbHeld) {
        copter->diveHeld = true;
        if (camera) {
          camera->easing = true;
          camera->easeLimit = 0.1f;
        }
      }
      fadeFlightButtons();
      return true;
    }
  }

  if (insideShootRegion(p)) shootRequested = true;
  return false;
}

void HUDLayer::fadeFlightButtons() {
  for (zx::Sprite* b : {upButton.get(), downButton.get()}) {
    const uint8_t o = b->getOpacity();
    if (o != 0) b->setOpacity(o > kFadeStep ? o - kFadeStep : 0);
  }
}

void HUDLayer::onTouchEnded(zx::Touch& touch) {
  const zx::Vec2 p = touch.getLocation();
  Copter* copter = gameLayer ? gameLayer->copter.get() : nullptr;
  MCamera* camera = gameLayer ? gameLayer->camera.get() : nullptr;
  if (insideButton(upButton.get(), p)) {
    if (copter) copter->climbHeld = false;
    if (camera) {
      camera->easing = false;
      camera->easeLimit = -0.1f;
    }
  }
  const zx::Vec2 d = downButton->getPosition();
  const zx::Size ds = downButton->getContentSize();
  if (p.x >= d.x - ds.width / 2 && p.x <= origin.x + visibleSize.width && p.y >= origin.y &&
      p.y <= d.y + ds.height / 2) {
    if (copter) copter->diveHeld = false;
    if (camera) {
      camera->easing = false;
      camera->easeLimit = 0.1f;
    }
  }
}

void HUDLayer::onKeyPressed(zx::KeyCode key) {
  if (key == zx::KeyCode::SPACE) {
    shootByKey();
    return;
  }
  const bool paused = pauseLayer && pauseLayer->isVisible();
  if (key == zx::KeyCode::PAUSE) {  // pauses, never resumes (the game may be off screen)
    if (!paused && isVisible() && pauseButton->isVisible()) openPause();
    return;
  }
  if (key != zx::KeyCode::BACK && key != zx::KeyCode::P) return;
  if (paused) {
    pauseLayer->resumeGame();
  } else if (isVisible() && pauseButton->isVisible()) {
    openPause();
  }
}

// Space fires as a tap on the shoot button does, while the button shows and
// the run is not paused.
void HUDLayer::shootByKey() {
  if (!isVisible() || !shootEnabled || (pauseLayer && pauseLayer->isVisible())) return;
  if (gameLayer) gameLayer->answerDialogTouch([](const std::string& answer) { return answer == "shoot"; });
  shootRequested = true;
}

void HUDLayer::setRunElementsVisible(bool on) {
  distanceLabel->setVisible(on);
  coinLabel->setVisible(on);
  pauseButton->setVisible(on);
  coinIcon->setVisible(on);
  buttonBg->setVisible(on);
  distancePlate->setVisible(on);
  coinPlate->setVisible(on);
}

void HUDLayer::restoreFlightButtons() {
  setFlightButtonsOpacity(255);
}

void HUDLayer::setFlightButtonsOpacity(uint8_t opacity) {
  upButton->setOpacity(opacity);
  downButton->setOpacity(opacity);
}
