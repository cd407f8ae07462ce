/*
 * Lets the player browse the copters, buy one with coins and start a run with an owned one.
 * current is the copter shown: showNext() and showPrevious() change it at once and slide the
 * previews, and refreshPanel() brings price, fly button, name and bars in line with it. Touches
 * act on press, while redrawing the panel and starting the run wait for the release. buy() stores
 * coins and ownership immediately; save() stores ownership again on the way out and sets saved,
 * after which new touches and keys are ignored.
 */
#include "menus/Store.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/AchievementTable.h"
#include "app/AchievementUnlock.h"
#include "app/CopterModels.h"
#include "app/GameServices.h"
#include "app/Refusal.h"
#include "app/SceneRegistry.h"
#include "app/SoundManager.h"
#include "app/Trace.h"
#include "app/UiInput.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Format.h"
#include "engine/Log.h"

namespace {
constexpr int kLast = keys::kCopterCount - 1;
// The price must end before the chevrons drawn on the right of "cost.png".
constexpr float kPriceRoom = 0.66f;  // of the button's width, from its left edge
constexpr zx::Color4B kBarTrack{255, 255, 255, 50};
constexpr zx::Color4B kBarFill{255, 170, 40, 255};

zx::Ptr<zx::Label> subHeading(const std::string& text, float size) {
  return zx::Label::createWithTTF(text, "fonts/SubHeading.ttf", size);
}

// A full arrow width to each side of its centre, half its height up and down.
bool touchesArrow(const zx::Sprite* arrow, zx::Vec2 p) {
  const zx::Vec2 c = arrow->getPosition();
  const zx::Size s = arrow->getContentSize();
  return p.x >= c.x - s.width && p.x <= c.x + s.width && std::fabs(p.y - c.y) <= s.height / 2;
}
}  // namespace

zx::Ptr<zx::Scene> Store::createScene() {
  return makeScene<Store>("Store");
}

Store::~Store() {
  Trace::getInstance().removeSource(this);
}

bool Store::init() {
  initScreen(zx::TransitionKind::SLIDE_IN_RIGHT);
  const float W = visibleSize.width, H = visibleSize.height;
  const float cx = origin.x + 0.5f * W, panelY = origin.y + 0.25f * H;

  addHomeButton();
  selectButton = zx::Sprite::createWithSpriteFrameName("buttonbg.png");
  addChild(selectButton, 3);

  rightArrow = zx::Sprite::createWithSpriteFrameName("side.png");
  leftArrow = zx::Sprite::createWithSpriteFrameName("side.png");
  leftArrow->setFlippedX(true);
  rightArrow->setPosition(origin.x + W - 3 * rightArrow->getContentSize().width, origin.y + 0.5f * H);
  leftArrow->setPosition(origin.x + 3 * leftArrow->getContentSize().width, origin.y + 0.5f * H);
  addChild(rightArrow, 10);
  addChild(leftArrow, 10);

  current = previous = 0;
  // A full visible width apart: on squarer screens the next copter would
  // otherwise peek in at the edge.
  spacing = static_cast<int>(std::ceil(W));
  for (int i = 0; i < keys::kCopterCount; ++i) {
    previews[i] = zx::Sprite::createWithSpriteFrameName(cop[i]);
    // Copter i waits i steps to the right of the middle, so the row can move as a whole. The step
    // is a whole number: W 960.5 gives 961.
    previews[i]->setPosition(cx + static_cast<float>(i * spacing), origin.y + 0.5f * H);
    previews[i]->setScale(1.25f);
    addChild(previews[i], i + 1);
  }

  nameboard = zx::Sprite::createWithSpriteFrameName("nameboard.png");
  nameboard->setPosition(cx, origin.y + 0.8f * H);
  addChild(nameboard, 6);
  for (int i = 0; i < keys::kCopterCount; ++i) {
    nameLabels[i] = subHeading(names[i], 0.07f * H);
    nameLabels[i]->setTextColor(zx::Color4B(255, 0, 0, 255));
    nameLabels[i]->enableOutline(zx::Color4B::WHITE, 3);  // red alone is lost on the dark board
    nameLabels[i]->setPosition(cx, nameboard->getPositionY());
    nameLabels[i]->setVisible(i == 0);
    addChild(nameLabels[i], 7);
  }

  buyButton = zx::Sprite::createWithSpriteFrameName("cost.png");
  buyButton->setAnchorPoint(zx::Vec2(0, 0));
  const zx::Size bs = buyButton->getContentSize();
  // The lower-left corner, matching the (0, 0) anchor; onTouchBegan() tests the button's area from
  // this point.
  buyPos = zx::Vec2(cx - 0.5f * bs.width, panelY - 0.5f * bs.height);
  buyButton->setPosition(buyPos);
  buyButton->setVisible(false);
  addChild(buyButton, 3);
  buyCoin = zx::Sprite::createWithSpriteFrameName("coin.png");
  buyCoin->setAnchorPoint(zx::Vec2(0, 0.5f));
  const float coinW = buyCoin->getContentSize().width;
  buyCoin->setPosition(buyPos.x + 0.5f * coinW, panelY);
  buyCoin->setVisible(false);
  addChild(buyCoin, 4);
  // The same spot as the price button: refreshPanel() shows one of the two.
  selectButton->setPosition(cx, panelY);

  for (int i = 0; i < keys::kCopterCount; ++i) {
    priceLabels[i] = subHeading(zx::formatString("%i", price[i]), 0.07f * H);
    priceLabels[i]->setAnchorPoint(zx::Vec2(0, 0.5f));
    priceLabels[i]->setPosition(buyCoin->getPositionX() + 1.1f * coinW, panelY);
    // A long price shrinks to end short of the button's chevrons.
    const float room = buyPos.x + kPriceRoom * bs.width - priceLabels[i]->getPositionX();
    // With the button from 100 to 400 and a coin 40 wide, the price starts at 120 + 44 = 164 and
    // room is 298 - 164 = 134, so a label 200 wide gets scale 0.67.
    const float wide = priceLabels[i]->getContentSize().width;
    if (wide > room && room > 0) priceLabels[i]->setScale(room / wide);
    priceLabels[i]->setVisible(false);
    addChild(priceLabels[i], 4);
  }
  missingLabel = zx::Label::createWithTTF("", "fonts/SimpleText.ttf", 0.05f * H);
  missingLabel->setAnchorPoint(zx::Vec2(0.5f, 1));
  missingLabel->setPosition(cx, buyPos.y - 0.015f * H);
  missingLabel->setTextColor(zx::Color4B::WHITE);
  missingLabel->enableOutline(zx::Color4B(40, 30, 70, 255), 2);
  missingLabel->setVisible(false);
  addChild(missingLabel, 4);

  // Beside the panel's button, on its right: what the coins buy.
  const char* figureNames[2] = {"Climb", "Thrust"};
  const float rowY[2] = {panelY + 0.03f * H, panelY - 0.03f * H};
  const float barH = 0.022f * H, barW = 0.15f * W;
  const float captionX = cx + 0.5f * bs.width + 0.04f * W;
  figureBars = zx::DrawNode::create();
  addChild(figureBars, 4);
  float captionWide = 0;
  for (int f = 0; f < 2; ++f) {
    figureCaptions[f] = zx::Label::createWithTTF(figureNames[f], "fonts/SimpleText.ttf", 0.04f * H);
    figureCaptions[f]->setAnchorPoint(zx::Vec2(0, 0.5f));
    figureCaptions[f]->setTextColor(zx::Color4B::WHITE);
    figureCaptions[f]->setPosition(captionX, rowY[f]);
    captionWide = std::max(captionWide, figureCaptions[f]->getContentSize().width);
    addChild(figureCaptions[f], 4);
  }
  // A second pass, because both tracks start after the wider caption and so line up.
  for (int f = 0; f < 2; ++f)
    barTrack[f] = zx::Rect(captionX + captionWide + 0.01f * W, rowY[f] - 0.5f * barH, barW, barH);

  playIcon = zx::Sprite::createWithSpriteFrameName("play.png");
  playIcon->setPosition(cx, panelY);
  addChild(playIcon, 4);

  selected = profile::get(profile::COPNUM);
  for (int i = 0; i < keys::kCopterCount; ++i) avail[i] = profile::get(profile::copOwned(i));
  coins = profile::get(profile::TOTALCOINS);
  zx::log("Coins: %i", coins);

  // The balance, top right inside the panel and above the name board (a
  // long balance reaches over it on squarer screens), its coin just left of it.
  coinsLabel = subHeading("", 0.08f * H);
  coinsLabel->enableOutline(zx::Color4B::BLACK, 2);
  coinsLabel->setAnchorPoint(zx::Vec2(1, 0.5f));
  coinsLabel->setPosition(origin.x + 0.9f * W, origin.y + 0.915f * H);
  addChild(coinsLabel, 6);
  balanceCoin = zx::Sprite::createWithSpriteFrameName("coin.png");
  balanceCoin->setAnchorPoint(zx::Vec2(1, 0.5f));
  balanceCoin->setScale(1.25f);
  addChild(balanceCoin, 6);
  showBalance();

  rightPressed = leftPressed = startRun = false;
  canNext = true;
  canPrev = false;
  sliding = false;
  refreshPanel();  // copter 0 is owned on every sound profile: the fly button
  GameServices::getInstance()->setAnalyticsScreenName("Store");
  scheduleUpdate();

  Trace::getInstance().addSource(this, [this](Trace::Writer& w) { writeTrace(w); });
  return true;
}

void Store::writeTrace(Trace::Writer& w) const {
  w.Key("store");
  w.StartObject();
  w.Key("shown");
  w.Int(current);
  w.Key("owned");
  w.StartArray();
  for (bool owned : avail) w.Bool(owned);
  w.EndArray();
  w.Key("balance");
  w.Int(coins);
  w.Key("sliding");
  w.Bool(sliding);
  w.EndObject();
}

// Every preview moves one step left to a goal noted in slideGoals, which update() checks: with
// spacing 960, a copter at 1440 goes to 480. Goals are taken from the present positions, so a call
// in mid-slide would knock the row off its grid; the sliding test in showNext() prevents that.
void Store::swipeLeft() {
  for (int i = 0; i < keys::kCopterCount; ++i) {
    const zx::Vec2 p = previews[i]->getPosition();
    slideGoals[i] = p.x - static_cast<float>(spacing);
    previews[i]->runAction(zx::MoveTo::create(kSlideSeconds, zx::Vec2(slideGoals[i], p.y)));
  }
  sliding = true;
}

void Store::swipeRight() {
  for (int i = kLast; i >= 0; --i) {
    const zx::Vec2 p = previews[i]->getPosition();
    slideGoals[i] = p.x + static_cast<float>(spacing);
    previews[i]->runAction(zx::MoveTo::create(kSlideSeconds, zx::Vec2(slideGoals[i], p.y)));
  }
  sliding = true;
}

// Ends the slide once each preview is at its goal; a single one still on the way keeps the arrows
// locked. Both directions open again even at the ends of the row, where showPrevious() and
// showNext() check current themselves.
void Store::update(float) {
  if (!sliding) return;
  for (int i = 0; i < keys::kCopterCount; ++i) {
    // Within a hundredth of a pixel: arrived, whatever rounding the move did.
    if (std::fabs(previews[i]->getPositionX() - slideGoals[i]) > 0.01f) return;
  }
  sliding = false;
  canNext = canPrev = true;
}

// Called from select() and goHome(), each on its way out of the screen. It also stops update(), so
// a slide still running is no longer marked as finished.
void Store::save() {
  {
    profile::Transaction together(profile::store());
    for (int i = 0; i < keys::kCopterCount; ++i) profile::set(profile::copOwned(i), avail[i]);
  }
  int owned = 0;
  for (bool has : avail) owned += has ? 1 : 0;
  // Sent signed in or not: the bridge drops it while signed out.
  for (int number = 1; number <= achievement::kCount; ++number) {
    const achievement::Row& r = *achievement::row(number);
    // Rows that count something else are skipped. Nothing here remembers what was sent, so a goal
    // met earlier is sent again on each save.
    if (r.counts == achievement::Counts::CoptersOwned && holds(r, owned)) sendAchievementUnlock(number);
  }
  unscheduleUpdate();
  saved = true;
}

// Returns false for an owned copter as well as for too few coins, so the caller has to tell them
// apart. Exactly the price is enough: 500 coins and a price of 500 leave 0.
bool Store::buy() {
  if (avail[current] || coins < price[current]) return false;
  coins -= price[current];
  avail[current] = true;
  priceLabels[current]->setVisible(false);
  {
    // Coins spent and copter owned, or neither: never one without the other.
    profile::Transaction together(profile::store());
    profile::set(profile::TOTALCOINS, coins);
    profile::set(profile::copOwned(current), true);
  }
  showBalance();
  zx::log("store: bought %s, %i coins left", names[current], coins);
  return true;
}

// A hidden button refuses, which matters right after buy(): the copter is owned, but the panel
// changes on release, so the touch that pays does not also start a run. startRun blocks a second
// choice before the release.
void Store::select() {
  if (!selectButton->isVisible() || !avail[current] || startRun) return;
  selected = current;
  profile::set(profile::COPNUM, current);
  SoundManager::getInstance()->playSound(SoundManager::CLICK, false);
  save();
  selectButton->setScale(1.25f);
  playIcon->setScale(1.25f);
  // The run itself starts in onTouchEnded(), so the button stays enlarged until the finger lifts.
  startRun = true;
}

void Store::startPlay() {
  startRun = false;
  selectButton->setScale(1.0f);
  playIcon->setScale(1.0f);
  leaving = true;
  zx::Ptr<zx::Scene> play = SceneRegistry::create("play");
  if (play)
    zx::Director::getInstance().replaceScene(play);
  else
    zx::log("store: no scene \"play\"");
}

// Refused at the first copter and during a slide. current changes before the previews arrive, so
// the panel can already show the new copter's name and price.
void Store::showPrevious() {
  if (current <= 0 || !canPrev || sliding) return;
  previous = current;
  current -= 1;
  SoundManager::getInstance()->playSound(SoundManager::WOOSH, false);
  swipeRight();
  canNext = canPrev = false;
}

void Store::showNext() {
  if (current >= kLast || !canNext || sliding) return;
  previous = current;
  current += 1;
  SoundManager::getInstance()->playSound(SoundManager::WOOSH, false);
  swipeLeft();
  canNext = canPrev = false;
}

bool Store::onTouchBegan(zx::Touch& touch) {
  if (leaving || saved) return true;
  const zx::Vec2 p = touch.getLocation();
  if (touchesHome(p)) {
    goHome();
    return true;
  }
  const zx::Size bs = buyButton->getContentSize();
  // This area is tested whether or not the price button is visible, as the fly button shares its
  // place. On an owned copter buy() returns false, and the avail test then keeps the refusal from
  // showing.
  if (p.x >= buyPos.x && p.x <= buyPos.x + bs.width && p.y >= buyPos.y && p.y <= buyPos.y + bs.height &&
      !buy() && !avail[current])
    refusePurchase();
  if (ui::insideNode(selectButton.get(), p)) select();
  if (touchesArrow(leftArrow.get(), p)) {
    showPrevious();
    leftPressed = true;
    leftArrow->setScale(0.5f);
    leftArrow->setOpacity(128);
  }
  if (touchesArrow(rightArrow.get(), p)) {
    showNext();
    rightPressed = true;
    rightArrow->setScale(0.5f);
    rightArrow->setOpacity(128);
  }
  return true;
}

void Store::onTouchEnded(zx::Touch&) {
  if (leftPressed) {
    leftArrow->setScale(1.0f);
    leftArrow->setOpacity(255);
    leftPressed = false;
  }
  if (rightPressed) {
    rightArrow->setScale(1.0f);
    rightArrow->setOpacity(255);
    rightPressed = false;
  }
  // Set by select() during the press. Without it, the release brings the panel in line with a
  // purchase or a newly shown copter.
  if (startRun) {
    startPlay();
    return;
  }
  refreshPanel();
}

void Store::onKeyPressed(zx::KeyCode key) {
  if (leaving || saved) return;
  switch (key) {
    // Left and right browse, as the side arrows do; the focus moves up and
    // down between the panel's button and home, Enter or Space presses it.
    case zx::KeyCode::RIGHT_ARROW:
      showNext();
      break;
    case zx::KeyCode::LEFT_ARROW:
      showPrevious();
      break;
    default:
      MenuScreen::onKeyPressed(key);
      return;
  }
  // Browsing by key has no touch release to follow it, so the panel is refreshed here.
  refreshPanel();
}

void Store::refreshPanel() {
  const bool owned = avail[current];
  buyButton->setVisible(!owned);
  buyCoin->setVisible(!owned);
  // Half faded when coins are short; a touch on it still counts, and refusePurchase() then shows
  // what is missing.
  if (!owned) buyButton->setOpacity(coins < price[current] ? 128 : 255);
  selectButton->setVisible(owned);
  playIcon->setVisible(owned);
  for (int i = 0; i < keys::kCopterCount; ++i) {
    priceLabels[i]->setVisible(!owned && i == current);
    nameLabels[i]->setVisible(i == current);
  }
  // The shortage text stays while the same unowned copter is shown; otherwise the release right
  // after a refusal would wipe it at once.
  if (owned || current != previousShown_) missingLabel->setVisible(false);
  previousShown_ = current;
  showFigures();
}

// Maps a figure's place between the lowest and highest of its kind to 0.2..1, so the weakest
// copter still has a visible bar. With figures from 2 to 6, a 4 gives 0.2 + 0.8 * 2 / 4 = 0.6. If
// all are equal, a full bar is returned instead of dividing by zero.
float Store::barFill(const float (&figures)[keys::kCopterCount], int copter) {
  const auto [least, most] = std::minmax_element(std::begin(figures), std::end(figures));
  if (!(*most > *least)) return 1.0f;
  return 0.2f + 0.8f * (figures[copter] - *least) / (*most - *least);
}

void Store::showFigures() {
  figureBars->clear();
  const float fills[2] = {barFill(copters::kClimbLimit, current), barFill(copters::kThrust, current)};
  for (int f = 0; f < 2; ++f) {
    const zx::Rect& t = barTrack[f];
    figureBars->drawSolidRect(t.origin, zx::Vec2(t.getMaxX(), t.getMaxY()), kBarTrack);
    figureBars->drawSolidRect(t.origin, zx::Vec2(t.getMinX() + fills[f] * t.size.width, t.getMaxY()),
                              kBarFill);
  }
}

// Reached when an unowned copter costs more than the balance, so the amount passed is above zero:
// a price of 500 with 320 coins gives 180.
void Store::refusePurchase() {
  ui::refuse({buyButton.get(), buyCoin.get(), priceLabels[current].get()}, missingLabel.get(),
             price[current] - coins);
}

void Store::showBalance() {
  // The label ends at a fixed point and grows to the left; the coin follows.
  coinsLabel->setString(zx::formatString(" %i", coins));
  // Measured after the text is set, since the width depends on the digits: a label ending at 864
  // and 150 wide puts the coin's right edge at 714.
  balanceCoin->setPosition(coinsLabel->getPositionX() - coinsLabel->getContentSize().width,
                           coinsLabel->getPositionY());
}

void Store::goHome() {
  if (leaving) return;
  // Runs before openMenu(), which sets leaving, so a second call returns above and saves nothing
  // twice.
  save();
  openMenu();
}
