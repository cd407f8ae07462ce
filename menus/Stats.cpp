/*
 * Shows lifetime figures read once from the profile and offers the furthest kept run for replay.
 * Most of the work is in init(): it formats the figures, lays captions and values out as one
 * centred block, then looks for a best run and, if there is one, adds the watch button.
 * watchBestRun() hands that run over through bestruns::setWatch() and opens the replay scene. No
 * figure is written back, so going home needs no saving step.
 */
#include "menus/Stats.h"

#include <algorithm>

#include "app/BestRuns.h"
#include "app/GameServices.h"
#include "app/ProfileKeys.h"
#include "app/SceneRegistry.h"
#include "app/SoundManager.h"
#include "app/Trace.h"
#include "app/UiInput.h"
#include "engine/Director.h"
#include "engine/Format.h"
#include "engine/Log.h"

// Peels off units by remainder and quotient: 90061 gives 1 s and leaves 1501 minutes, then 1 min
// and 25 hours, then 1 h and 1 day.
Stats::TimeSplit Stats::splitTime(int totalSeconds) {
  int t = std::max(0, totalSeconds);
  TimeSplit s;
  s.seconds = t % 60;
  t /= 60;
  s.minutes = t % 60;
  t /= 60;
  s.hours = t % 24;
  s.days = t / 24;
  return s;
}

// Two digits are a minimum, not a limit: 120 days prints as 120d.
std::string Stats::formatTime(const TimeSplit& t) {
  return zx::formatString("%02id::%02ih::%02im::%02is", t.days, t.hours, t.minutes, t.seconds);
}

zx::Ptr<zx::Scene> Stats::createScene() {
  return makeScene<Stats>("Stats");
}

Stats::~Stats() {
  Trace::getInstance().removeSource(this);
}

bool Stats::init() {
  initScreen(zx::TransitionKind::SLIDE_IN_BOTTOM);
  const float W = visibleSize.width, H = visibleSize.height;
  addHomeButton();
  addTitle("Stats", 0.8f, zx::Color4B::WHITE);

  games = profile::get(profile::NOGAMES);
  coins = profile::get(profile::TOTALCOINS);
  bestScore = profile::get(profile::BESTSCORE);
  totalScore = profile::get(profile::TOTALSCORE);
  totalTime = profile::get(profile::TOTALTIME);
  time = splitTime(totalTime);

  const char* captionTexts[5] = {
      "Total Games: ", "Total Time: ", "Best Distance: ", "Total Distance: ", "Total Coins: "};
  const std::string valueTexts[5] = {zx::formatString("%i", games), formatTime(time),
                                     zx::formatString("%im", bestScore), zx::formatString("%im", totalScore),
                                     zx::formatString("%i", coins)};
  // The widest caption and the widest value must be known before a row can be placed, hence two
  // passes.
  float captionWide = 0, valueWide = 0;
  for (int i = 0; i < 5; ++i) {
    captions[i] = zx::Label::createWithTTF(captionTexts[i], "fonts/SimpleText.ttf", 0.08f * H);
    captions[i]->setAnchorPoint(zx::Vec2(1, 0));
    captions[i]->setTextColor(zx::Color4B(255, 127, 0, 255));
    captions[i]->enableOutline(zx::Color4B(255, 127, 0, 255), 1);
    values[i] = zx::Label::createWithTTF(valueTexts[i], "fonts/SubHeading.ttf", 0.08f * H);
    values[i]->setAnchorPoint(zx::Vec2(0, 0));
    captionWide = std::max(captionWide, captions[i]->getContentSize().width);
    valueWide = std::max(valueWide, values[i]->getContentSize().width);
    addChild(captions[i], 2);
    addChild(values[i], 2);
  }
  // Captions end and values begin on one line, placed so the block sits in
  // the middle; rows shrink only when a long figure (years of flying) would
  // reach the panel's edge.
  const float room = 0.8f * W;
  const float scale = captionWide + valueWide > room ? room / (captionWide + valueWide) : 1.0f;
  // The captions' right edge and the values' left edge. With origin 0, W 1000, captions 600 and
  // values 400 wide, room is 800 and scale 0.8, so x is 500 + 80 = 580 and the block spans 100 to
  // 900.
  const float x = origin.x + 0.5f * W + 0.5f * scale * (captionWide - valueWide);
  float y = origin.y + 0.55f * H;
  for (int i = 0; i < 5; ++i) {
    captions[i]->setScale(scale);
    values[i]->setScale(scale);
    captions[i]->setPosition(x, y);
    values[i]->setPosition(x, y);
    y -= 1.25f * scale * captions[i]->getContentSize().height;
  }

  // The furthest run kept, of any copter.
  for (int c = 0; c < keys::kCopterCount; ++c) {
    // A copter without a kept run gives an empty optional and is passed over; the first run found
    // is taken without a comparison.
    std::optional<Replay> r = bestruns::bestOf(c);
    if (r && (!bestRun || bestruns::beats(*r, *bestRun))) bestRun = std::move(r);
  }
  if (bestRun) {
    const zx::Size px = zx::Director::getInstance().getFrameSize();
    // The frame must match the recorded one in both pixel sizes; otherwise the button is shown
    // dimmed and watchBestRun() refuses.
    watchable = bestRun->screenWidth == int(px.width) && bestRun->screenHeight == int(px.height);
    // A round play button in the lower-right corner, as home is in the
    // lower-left, and what it plays beside it.
    watchButton = zx::Sprite::createWithSpriteFrameName("buttonbg.png");
    watchIcon = zx::Sprite::createWithSpriteFrameName("play.png");
    const zx::Size bs = watchButton->getContentSize();
    const zx::Vec2 at(origin.x + W - 0.5f * bs.width, origin.y + 0.5f * bs.height);
    for (auto* sprite : {watchButton.get(), watchIcon.get()}) {
      sprite->setPosition(at);
      sprite->setOpacity(watchable ? 255 : 110);
    }
    addChild(watchButton, 5);
    addChild(watchIcon, 6);
    const std::string text = watchable ? zx::formatString("Watch best run (%im)", bestRun->distance)
                                       : std::string("Best run flown on another screen");
    watchLabel = zx::Label::createWithTTF(text, "fonts/SubHeading.ttf", 0.05f * H);
    watchLabel->setTextColor(watchable ? zx::Color4B::WHITE : zx::Color4B(200, 200, 200, 255));
    watchLabel->enableOutline(zx::Color4B(40, 30, 70, 255), 2);
    watchLabel->setAnchorPoint(zx::Vec2(1, 0.5f));
    // 0.6 of a button width from its centre leaves a gap of 0.1 beside its edge.
    watchLabel->setPosition(at.x - 0.6f * bs.width, at.y);
    addChild(watchLabel, 4);
  }

  zx::log("nGames: %i", games);
  zx::log("tCoins: %i", coins);
  zx::log("bScore: %i", bestScore);
  zx::log("tScore: %i", totalScore);
  zx::log("Time Spent: %s", formatTime(time).c_str());
  GameServices::getInstance()->setAnalyticsScreenName("Stats");

  Trace::getInstance().addSource(this, [this](Trace::Writer& w) { writeTrace(w); });
  return true;
}

void Stats::writeTrace(Trace::Writer& w) const {
  w.Key("stats");
  w.StartObject();
  // Same order as valueTexts in init(), because names and labels are matched by index.
  const char* names[5] = {"games", "time", "best", "distance", "coins"};
  for (int i = 0; i < 5; ++i) {
    w.Key(names[i]);
    w.String(values[i]->getString().c_str());
  }
  w.Key("watch");
  // Without a kept run there is no label; null keeps the key in the trace all the same.
  if (watchLabel) {
    w.String(watchLabel->getString().c_str());
  } else {
    w.Null();
  }
  w.EndObject();
}

// The watch button is made only when a run was kept, so its pointer is tested before its area.
bool Stats::onTouchBegan(zx::Touch& touch) {
  if (touchesHome(touch.getLocation())) {
    goHome();
  } else if (watchButton && ui::insideNode(watchButton.get(), touch.getLocation())) {
    watchBestRun();
  }
  return true;
}

void Stats::watchBestRun() {
  if (!bestRun || !watchable || leaving) return;
  leaving = true;
  SoundManager::getInstance()->playSound(SoundManager::CLICK, false);
  // The run is set before the replay scene is created, so it is in place when that scene starts
  // up.
  bestruns::setWatch(bestruns::Watch{*bestRun, "stats", false});
  zx::Ptr<zx::Scene> replay = SceneRegistry::create("replay");
  if (replay) zx::Director::getInstance().replaceScene(replay);
}
