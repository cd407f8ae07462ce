#include "overlays/GameOverLayer.h"

#include <tuple>

#include "app/BlankScreen.h"
#include "app/GameServices.h"
#include "app/ProfileKeys.h"
#include "app/Refusal.h"
#include "app/SceneRegistry.h"
#include "app/SoundManager.h"
#include "app/Trace.h"
#include "app/UiInput.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "flight/GameController.h"
#include "flight/GameLayer.h"
#include "flight/MCamera.h"
#include "obstacles/World.h"
#include "overlays/HUDLayer.h"

namespace {
constexpr const char* kGameOverTimer = "gameOver";
constexpr zx::Color4B kFigure{255, 255, 0, 255};
constexpr zx::Color4B kBestFigure{120, 255, 110, 255};  // a new best: fresh green
constexpr zx::Color4B kNewBest{255, 190, 40, 255};
constexpr const char* kFigureGlyphs = "0123456789m";

zx::Ptr<zx::Label> makeLabel(const std::string& text, const char* font, float size, zx::Vec2 anchor,
                             zx::Vec2 position, zx::Color4B colour) {
  auto label = zx::Label::createWithTTF(text, font, size);
  label->setAnchorPoint(anchor);
  label->setPosition(position);
  label->setTextColor(colour);
  return label;
}

// Home is the registry's "menu", as the splash finds it.
void goHome() {
  // The registry may yield no scene; a blank one titled "Main Menu" then stands in, so
  // replaceScene still gets a scene.
  zx::Ptr<zx::Scene> menu = SceneRegistry::create("menu");
  if (!menu) menu = BlankScreen::createScene("Main Menu");
  zx::Director::getInstance().replaceScene(menu);
}
}  // namespace

GameOverLayer::~GameOverLayer() {
  // The trace source registered in init captures this object, so it has to go before the object
  // does.
  Trace::getInstance().removeSource(this);
}

bool GameOverLayer::init() {
  auto& director = zx::Director::getInstance();
  visibleSize = director.getVisibleSize();
  origin = director.getVisibleOrigin();
  const float W = visibleSize.width, H = visibleSize.height;
  const float ox = origin.x, oy = origin.y;
  const float cx = ox + W / 2;

  auto began = [this](zx::Touch& t) { return onTouchBegan(t); };
  auto ended = [this](zx::Touch& t) { onTouchEnded(t); };
  ui::listenForTouches(this, began, ended);
  ui::listenForKeys(this, [this](zx::KeyCode k) { onKeyPressed(k); });

  panelBg = zx::Sprite::create("layerbg.png");
  panelBg->setScale(0.8f);
  panelBg->setPosition(cx, oy + H / 2);
  addChild(panelBg);
  retryBg = zx::Sprite::createWithSpriteFrameName("buttonbg.png");
  homeBg = zx::Sprite::createWithSpriteFrameName("buttonbg.png");
  addChild(retryBg);
  addChild(homeBg);

  // The panel's y already holds the visible origin; adding it again would
  // push the title off the top of cropped (wide) screens.
  title = makeLabel("Game Over", "fonts/Heading.ttf", 0.15f * H, zx::Vec2(0.5f, 0.5f),
                    zx::Vec2(cx, panelBg->getPositionY() + 0.275f * panelBg->getContentSize().height),
                    zx::Color4B::WHITE);
  title->enableGlow(zx::Color4B(zx::Color3B::ORANGE));
  addChild(title);

  const zx::Color4B red(zx::Color3B::RED);
  const zx::Vec2 right(1, 0);
  distanceCaption =
      makeLabel("Distance: ", "fonts/SimpleText.ttf", 0.09f * H, right, zx::Vec2(cx, oy + 0.575f * H), red);
  bestCaption = makeLabel("Best:  ", "fonts/SimpleText.ttf", 0.09f * H, right, zx::Vec2(cx, 0), red);
  bestCaption->setPositionY(distanceCaption->getPositionY() - distanceCaption->getContentSize().height);
  coinsCaption = makeLabel("Total Coins: ", "fonts/SimpleText.ttf", 0.09f * H, right, zx::Vec2(cx, 0), red);
  coinsCaption->setPositionY(bestCaption->getPositionY() - bestCaption->getContentSize().height);
  for (auto* caption : {distanceCaption.get(), bestCaption.get(), coinsCaption.get()}) {
    caption->enableOutline(red, 1);
    addChild(caption->self());
  }

  continueCaption = makeLabel("Continue", "fonts/SubHeading.ttf", 0.1f * H, zx::Vec2(0.5f, 0.5f),
                              zx::Vec2(cx, 0), zx::Color4B::WHITE);
  continueCaption->setPositionY(coinsCaption->getPositionY() - continueCaption->getContentSize().height / 2);
  addChild(continueCaption);

  continueButton = zx::Sprite::createWithSpriteFrameName("cost.png");
  continueButton->setAnchorPoint(zx::Vec2(0, 0));
  const zx::Size cs = continueButton->getContentSize();
  continueButton->setPosition(cx - cs.width / 2, continueCaption->getPositionY() - 1.5f * cs.height);
  addChild(continueButton);

  priceCoin = zx::Sprite::createWithSpriteFrameName("coin.png");
  priceCoin->setAnchorPoint(zx::Vec2(0, 0.5f));
  const float iconW = priceCoin->getContentSize().width;
  priceCoin->setPosition(continueButton->getPositionX() + iconW / 2,
                         continueCaption->getPositionY() - cs.height);
  addChild(priceCoin);
  priceLabel = makeLabel(
      zx::formatString("%i", records.continuePrice), "fonts/SubHeading.ttf", 0.07f * H, zx::Vec2(0, 0.5f),
      zx::Vec2(priceCoin->getPositionX() + 1.5f * iconW, priceCoin->getPositionY()), zx::Color4B::WHITE);
  addChild(priceLabel);

  retryButton = zx::Sprite::createWithSpriteFrameName("retry.png");
  retrySize = retryButton->getContentSize();
  const zx::Vec2 retryPos(continueButton->getPositionX() - 1.5f * retrySize.width,
                          coinsCaption->getPositionY() - retrySize.height / 2);
  retryBg->setPosition(retryPos);
  retryButton->setPosition(retryPos);
  addChild(retryButton);
  homeButton = zx::Sprite::createWithSpriteFrameName("home.png");
  homeSize = homeButton->getContentSize();
  const zx::Vec2 homePos(continueButton->getPositionX() + cs.width + 1.5f * homeSize.width, retryPos.y);
  homeBg->setPosition(homePos);
  homeButton->setPosition(homePos);
  addChild(homeButton);
  retryWide = retryPos;
  homeWide = homePos;
  // Without continue between them: a button's width apart, about the middle.
  const float closeGap = retryBg->getContentSize().width;
  retryClose = zx::Vec2(cx - closeGap, retryPos.y);
  homeClose = zx::Vec2(cx + closeGap, retryPos.y);

  // In the caption's place (no room under the button on the panel), as
  // large as fits between retry and home.
  missingLabel = makeLabel("", "fonts/SimpleText.ttf", 0.06f * H, zx::Vec2(0.5f, 0.5f),
                           continueCaption->getPosition(), zx::Color4B::WHITE);
  missingLabel->enableOutline(zx::Color4B(40, 30, 70, 255), 2);
  missingLabel->setVisible(false);
  addChild(missingLabel);

  const zx::Color4B yellow(zx::Color3B::YELLOW);
  const zx::Vec2 left(0, 0);
  auto figure = [&](float y) {
    auto label = zx::GlyphStripLabel::create(kFigureGlyphs, "fonts/SubHeading.ttf", 0.09f * H);
    label->setAnchorPoint(left);
    label->setPosition(zx::Vec2(cx, y));
    label->setTextColor(yellow);
    return label;
  };
  distanceValue = figure(distanceCaption->getPositionY());
  bestValue = figure(bestCaption->getPositionY());
  balanceValue = figure(coinsCaption->getPositionY());
  // The best figure turns green for a new best: both its strips kept.
  bestValue->setTextColor(kBestFigure);
  bestValue->keepStyle();
  bestValue->setTextColor(yellow);
  bestValue->keepStyle();
  addChild(distanceValue);
  addChild(bestValue);
  addChild(balanceValue);
  newBestLabel =
      makeLabel("New best!", "fonts/SubHeading.ttf", 0.06f * H, zx::Vec2(0, 0.5f), zx::Vec2(cx, 0), kNewBest);
  newBestLabel->enableOutline(zx::Color4B(90, 30, 0, 255), 2);
  newBestLabel->prepare({"New best!", "New copter best!"});
  newBestLabel->setVisible(false);
  addChild(newBestLabel);

  // Retry first; continue is one key down, home one to the right.
  focus = ui::FocusRing::attach(this, began, ended);
  focus->prefer(retryBg.get());

  homePressed = retryPressed = videoAdPending = fullscreenAdPending = false;

  // The captions hold what they will show, so the director paints them
  // ahead (and makes the figures' strip), in the frames after the play
  // scene comes in: the frame the panel first shows only redraws the
  // captions the run changed.
  showResults();

  Trace::getInstance().addSource(this, [this](Trace::Writer& w) { writeTrace(w); });
  return true;
}

void GameOverLayer::writeTrace(Trace::Writer& w) const {
  w.Key("gameover");
  w.StartObject();
  w.Key("visible");
  w.Bool(isVisible());
  w.Key("continuesUsed");
  w.Int(records.continuesUsed);
  w.Key("pendingAd");
  w.String(videoAdPending ? "video" : fullscreenAdPending ? "fullscreen" : "none");
  w.Key("newBest");
  w.String(records.newBest ? "best" : records.newCopterBest ? "copter" : "none");
  w.EndObject();
}

void GameOverLayer::Stop() {
  if (records.runEnded()) return;
  GameLayer* gl = gameLayer;
  if (gl) gl->releaseControls();
  if (gl && gl->world) gl->world->setScrollVec(false);
  if (gl && gl->hudLayer) gl->hudLayer->setVisible(false);
  SoundManager::getInstance()->stopBg();
  if (gl && gl->camera) {
    gl->camera->shake(0);
  }
  {
    // A run end lands in the profile whole or not at all.
    zx::SettingsStore::Transaction runEnd(profile::store());
    const RunResult run = runFromHud();
    const RunRecords::Ad ad = records.endRun(run);
    // The run's replay, and a best kept, land with its records.
    if (gl) gl->noteRunEnd(run.distance, run.coins);
    auto* services = GameServices::getInstance();
    services->setAnalyticsScreenName("Game Over");
    switch (ad) {
      case RunRecords::Ad::VIDEO:
        services->preloadVideoAd();
        videoAdPending = true;
        break;
      case RunRecords::Ad::FULLSCREEN:
        services->preloadFullscreenAd();
        fullscreenAdPending = true;
        zx::log("Chart Chart cHart Boost");
        break;
      case RunRecords::Ad::NONE:
        break;
    }
    showResults();
    checkAch();
  }
  if (gl && gl->gameController) gl->gameController->cleanUp();
  scheduleOnce([this](float dt) { gameOver(dt); }, 1.0f, kGameOverTimer);
}

void GameOverLayer::creditCompletedRun() {
  // A run that reached the goal is over for good: it is never stopped,
  // continued or retried, so it is credited, and its achievements checked,
  // once.
  if (records.runEnded()) return;
  const RunResult run = runFromHud();
  records.creditCompletedRun(run);
  if (gameLayer) gameLayer->noteRunEnd(run.distance, run.coins);
  checkAch();
}

RunResult GameOverLayer::runFromHud() const {
  const FlightHud* hud = gameLayer ? gameLayer->hudLayer : nullptr;
  // Handing the records' own figures back keeps the later code the same with or without a HUD.
  if (!hud) return RunResult{records.runDistance, records.runCoins, records.flightTime};
  return RunResult{hud->distance, hud->coins, hud->flightTime};
}

void GameOverLayer::showResults() {
  const bool offerContinue = records.continueOffered();
  for (zx::Node* n :
       {static_cast<zx::Node*>(continueCaption.get()), static_cast<zx::Node*>(continueButton.get()),
        static_cast<zx::Node*>(priceCoin.get()), static_cast<zx::Node*>(priceLabel.get()),
        static_cast<zx::Node*>(coinsCaption.get()), static_cast<zx::Node*>(balanceValue.get())}) {
    n->setVisible(offerContinue);
  }
  if (offerContinue) continueButton->setOpacity(records.canPayForContinue() ? 255 : 128);
  missingLabel->setVisible(false);
  continueCaption->setVisible(offerContinue);
  for (auto [bg, icon, at] :
       {std::tuple{retryBg.get(), retryButton.get(), offerContinue ? retryWide : retryClose},
        std::tuple{homeBg.get(), homeButton.get(), offerContinue ? homeWide : homeClose}}) {
    bg->setPosition(at);
    icon->setPosition(at);
  }
  distanceValue->setNumber(records.runDistance, "m");
  bestValue->setNumber(records.bestDistance, "m");
  balanceValue->setNumber(records.coinBalance);

  // A new best, overall or for the copter flown (equal counts).
  bestValue->setTextColor(records.newBest ? kBestFigure : kFigure);
  newBestLabel->setVisible(records.newBest || records.newCopterBest);
  newBestLabel->setString(records.newBest ? "New best!" : "New copter best!");
  const float gap = 0.4f * bestValue->getContentSize().height;
  newBestLabel->setPosition(bestValue->getPositionX() + bestValue->getContentSize().width + gap,
                            bestValue->getPositionY() + 0.5f * bestValue->getContentSize().height);
}

void GameOverLayer::gameOver(float) {
  auto* services = GameServices::getInstance();
  services->showBannerAd();
  if (gameLayer) {
    gameLayer->stopAllActions();
    gameLayer->unscheduleUpdate();
    zx::SettingsStore::getInstance().holdCheckpoints(false);  // the run is over: copy the log back
    if (gameLayer->camera) {
      gameLayer->camera->stopShake();
    }
  }
  setVisible(true);
  focus->restart();
  if (records.newBest || records.newCopterBest)
    SoundManager::getInstance()->playSound(SoundManager::NEWBEST, false);
  runAction(zx::EaseBackOut::create(zx::MoveBy::create(0.25f, zx::Vec2(0, -visibleSize.height))));
  if (videoAdPending) {
    services->showVideoAd();
    videoAdPending = false;
    zx::log("Finish Chart Video Boost");
  } else if (fullscreenAdPending) {
    services->showFullscreenAd();
    fullscreenAdPending = false;
    zx::log("Finish Chart Boost");
  }
}

bool GameOverLayer::onTouchBegan(zx::Touch& touch) {
  if (!isVisible()) return false;
  // The height limit shows this layer at once, still one screen above the
  // view; its buttons answer only once the panel has come down.
  if (isScheduled(kGameOverTimer)) return false;
  const zx::Vec2 p = touch.getLocation();
  auto* services = GameServices::getInstance();
  if (ui::insideBoxStrict(homeButton->getPosition(), homeButton->getContentSize(), p)) {
    SoundManager::getInstance()->playSound(SoundManager::CLICK, false);
    homePressed = true;
    homeButton->setScale(1.25f);
    homeBg->setScale(1.25f);
    services->hideBannerAd();
  }
  if (ui::insideBoxStrict(retryButton->getPosition(), retryButton->getContentSize(), p)) {
    SoundManager::getInstance()->playSound(SoundManager::CLICK, false);
    retryPressed = true;
    retryButton->setScale(1.25f);
    retryBg->setScale(1.25f);
    records.continuesUsed = 0;  // the next run has its continue back from the press on
    services->setAnalyticsScreenName("Game Layer");
    services->hideBannerAd();
  }
  const zx::Vec2 c = continueButton->getPosition();
  const zx::Size cs = continueButton->getContentSize();
  if (p.x >= c.x && p.x <= c.x + cs.width && p.y >= c.y && p.y <= c.y + cs.height &&
      continueButton->isVisible()) {
    if (records.canPayForContinue()) {
      continueRun();
    } else {
      ui::refuse({continueButton.get(), priceCoin.get(), priceLabel.get()}, missingLabel.get(),
                 records.continuePrice - records.coinBalance);
      const float room =
          homeBg->getPositionX() - retryBg->getPositionX() - 1.2f * retryBg->getContentSize().width;
      const float wide = missingLabel->getContentSize().width;
      missingLabel->setScale(wide > room && room > 0 ? room / wide : 1.0f);
      continueCaption->setVisible(false);
    }
  }
  return true;
}

// The inner scope closes the payment transaction before the play field resumes, so the game never
// restarts with the price still unbooked.
void GameOverLayer::continueRun() {
  {
    // The price and the game taken back land together.
    zx::SettingsStore::Transaction payment(profile::store());
    records.payForContinue();
  }
  GameServices::getInstance()->hideBannerAd();
  // Input opens as the slide begins, so a quick press can arrive during its quarter second; the
  // rest of the move must not go on shifting the layer.
  stopAllActions();
  if (gameLayer) gameLayer->continueGame();
}

void GameOverLayer::onTouchEnded(zx::Touch&) {
  if (retryPressed) {
    retryButton->setScale(1.0f);
    retryBg->setScale(1.0f);
    retryPressed = false;
    // The records are reset before retry, so the play field starts over with the new run's state
    // in place.
    records.startNewRun();
    stopAllActions();
    if (gameLayer) gameLayer->retry();
  }
  if (homePressed) {
    homeButton->setScale(1.0f);
    homeBg->setScale(1.0f);
    homePressed = false;
    // Controls are let go before the scene is replaced, as the back key does too.
    if (gameLayer) gameLayer->releaseControls();
    goHome();
  }
}

void GameOverLayer::leaveRun() {
  const bool practice = gameLayer && gameLayer->tutorialMode;
  if (!practice && !records.runEnded()) {
    zx::SettingsStore::Transaction runEnd(profile::store());
    records.endRun(runFromHud());
    checkAch();
  }
  if (gameLayer) gameLayer->releaseControls();
  goHome();
}

void GameOverLayer::onKeyPressed(zx::KeyCode key) {
  // The keys work the panel's buttons, and the back key goes home as its
  // home button does. Like the buttons they wait for the panel: in the second
  // after a crash the layer may already show (the height limit) or not yet.
  if (!isVisible() || isScheduled(kGameOverTimer) || homePressed || retryPressed) return;
  if (focus->onKey(key)) return;
  if (key != zx::KeyCode::BACK) return;
  if (gameLayer) gameLayer->releaseControls();
  SoundManager::getInstance()->playSound(SoundManager::CLICK, false);
  GameServices::getInstance()->hideBannerAd();
  goHome();
}
