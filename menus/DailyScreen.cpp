/*
 * Shows the day's date, best distance and streak, and starts the daily run from a play button.
 * init reads the stored record once and keeps the results in members, which the labels and the
 * trace source both use. A press on the button only marks it; the release decides whether fly
 * replaces the scene.
 */
#include "menus/DailyScreen.h"

#include "app/DailyFlight.h"
#include "app/GameServices.h"
#include "app/SceneRegistry.h"
#include "app/SoundManager.h"
#include "app/Trace.h"
#include "app/UiInput.h"
#include "engine/Director.h"
#include "engine/Format.h"
#include "engine/Log.h"

namespace {
constexpr float kPressedScale = 1.25f;
}

zx::Ptr<zx::Scene> DailyScreen::createScene() {
  return makeScene<DailyScreen>("Daily");
}

// The trace callback added in init holds this pointer, so the source has to go when the screen
// does.
DailyScreen::~DailyScreen() {
  Trace::getInstance().removeSource(this);
}

std::string DailyScreen::formatDate(int yyyymmdd) {
  static const char* months[12] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
  // For 20261231, dividing by 100 gives 202612 and the remainder 12 picks December; the day is 31
  // and the year 2026. A month outside 1 to 12 gives an empty string instead of reading past the
  // table.
  const int m = (yyyymmdd / 100) % 100;
  if (m < 1 || m > 12) return "";
  return zx::formatString("%d %s %d", yyyymmdd % 100, months[m - 1], yyyymmdd / 10000);
}

bool DailyScreen::init() {
  initScreen(zx::TransitionKind::SLIDE_IN_TOP);
  const float W = visibleSize.width, H = visibleSize.height;
  addHomeButton();
  addTitle("Daily", 0.8f, zx::Color4B::WHITE);

  day = daily::today();
  const daily::Record record = daily::stored();
  // A record from another day counts as no flight today, so best falls to 0 and the label says so.
  best = record.day == day ? record.best : 0;
  streak = daily::streakToday(record, day);

  // y and size are fractions of H: with H 500, 0.63 puts the label 315 above the origin and 0.07
  // makes the font 35.
  auto line = [&](const std::string& text, float y, float size, zx::Color4B colour) {
    auto l = zx::Label::createWithTTF(text, "fonts/SubHeading.ttf", size * H);
    l->setTextColor(colour);
    l->enableOutline(zx::Color4B(40, 30, 70, 255), 2);
    l->setPosition(origin.x + 0.5f * W, origin.y + y * H);
    addChild(l, 2);
    return l;
  };
  dateLabel = line(formatDate(day) + " (UTC)", 0.63f, 0.07f, zx::Color4B::WHITE);
  bestLabel =
      line(best > 0 ? zx::formatString("Today's best: %im", best) : std::string("Not flown yet today"), 0.52f,
           0.08f, zx::Color4B(255, 220, 80, 255));
  streakLabel = line(streak == 1 ? std::string("Streak: 1 day") : zx::formatString("Streak: %i days", streak),
                     0.42f, 0.07f, zx::Color4B(255, 127, 0, 255));

  playButton = zx::Sprite::createWithSpriteFrameName("buttonbg.png");
  playIcon = zx::Sprite::createWithSpriteFrameName("play.png");
  const float bh = playButton->getContentSize().height;
  // Adding half the button's height keeps its lower edge at 0.12 of H whatever the size of the
  // art. The icon is a sibling, not a child, so presses must scale both.
  for (auto* s : {playButton.get(), playIcon.get()})
    s->setPosition(origin.x + 0.5f * W, origin.y + 0.12f * H + 0.5f * bh);
  addChild(playButton, 3);
  addChild(playIcon, 4);

  GameServices::getInstance()->setAnalyticsScreenName("Daily");
  Trace::getInstance().addSource(this, [this](Trace::Writer& w) {
    w.Key("daily");
    w.StartObject();
    w.Key("day");
    w.Int(day);
    w.Key("best");
    w.Int(best);
    w.Key("streak");
    w.Int(streak);
    w.EndObject();
  });
  return true;
}

bool DailyScreen::onTouchBegan(zx::Touch& touch) {
  const zx::Vec2 p = touch.getLocation();
  if (touchesHome(p)) {
    goHome();
    return true;
  }
  if (ui::insideNode(playButton.get(), p)) {
    SoundManager::getInstance()->playSound(SoundManager::CLICK, false);
    playButton->setScale(kPressedScale);
    playIcon->setScale(kPressedScale);
    playPressed_ = true;
  }
  return true;
}

void DailyScreen::onTouchEnded(zx::Touch& touch) {
  // A release counts only after a press that began on the button; sliding off before letting go
  // cancels it.
  if (!playPressed_) return;
  playPressed_ = false;
  playButton->setScale(1);
  playIcon->setScale(1);
  if (ui::insideNode(playButton.get(), touch.getLocation())) fly();
}

void DailyScreen::fly() {
  if (leaving) return;
  zx::Ptr<zx::Scene> run = SceneRegistry::create("dailyrun");
  if (!run) {
    zx::log("daily: no scene \"dailyrun\"");
    return;
  }
  // Set only once the run scene exists, so a failed creation leaves the button usable, while a
  // second call after success does nothing.
  leaving = true;
  GameServices::getInstance()->setAnalyticsScreenName("Game Layer");
  zx::Director::getInstance().replaceScene(run);
}
