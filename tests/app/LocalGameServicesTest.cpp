/*
 * Checks the desktop game services bridge from three sides: what it leaves in the settings store,
 * what it writes to the log, and what it adds to the running scene as toasts and the achievements
 * list. A fixture gives each of its tests a bridge and a log capture on top of a temporary
 * profile; tests that look at nodes start a scene first and step frames by hand. Plain tests then
 * cover day formatting and the achievement tables. The store, director, sprite frame cache, log
 * sink and current services pointer are process-wide, so whatever a test changes there has to be
 * put back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "AppTestSupport.h"
#include "app/AchievementCatalogue.h"
#include "app/AchievementTable.h"
#include "app/AchievementUnlock.h"
#include "app/AchievementsOverlay.h"
#include "app/GameServices.h"
#include "app/LocalGameServices.h"
#include "app/Toast.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SpriteFrame.h"
#include "tests/support/TestProcess.h"

namespace {

class LocalBridge : public TempProfile {
 protected:
  // The base part comes first, so lines logged while the profile is set up do not reach `logged`.
  void SetUp() override {
    TempProfile::SetUp();
    zx::setLogSink([this](const std::string& line) { logged.push_back(line); });
  }
  void TearDown() override {
    // The sink's lambda holds `this`, so it has to go before the fixture is destroyed; a later log
    // line would otherwise write into a dead vector.
    zx::setLogSink(nullptr);
    zx::Director::getInstance().reset();
    TempProfile::TearDown();
  }
  // Reads the store directly instead of asking the bridge, so it proves what was saved. A key that
  // was never written counts as not stored.
  bool stored(const std::string& id) {
    return zx::SettingsStore::getInstance().getBoolForKey(LocalGameServices::unlockKey(id), false);
  }
  // Looks at direct children only; each name match adds 1 to the sum.
  int countNamed(zx::Node* scene, const std::string& name) {
    int n = 0;
    for (const auto& c : scene->getChildren()) n += c->getName() == name;
    return n;
  }
  void frames(int n) {
    // Time is simulated: each step advances 1/60 s, so 60 calls are one second however fast the
    // test runs.
    for (int i = 0; i < n; ++i) zx::Director::getInstance().drawFrame(1.0f / 60.0f, false);
  }
  // Draws one frame before asking the director for the running scene. The raw pointer returned
  // owns nothing and is good only while the director keeps that scene.
  zx::Scene* runScene() {
    auto scene = zx::Scene::create();
    zx::Director::getInstance().runWithScene(scene);
    frames(1);
    return zx::Director::getInstance().getRunningScene();
  }

  LocalGameServices gs;
  std::vector<std::string> logged;
};

TEST_F(LocalBridge, UnlockWhileSignedOutIsDroppedAndNotQueued) {
  const std::string id = achievementIds()[22];
  ASSERT_FALSE(gs.isSignedIn());
  gs.unlockAchievement(id);
  EXPECT_FALSE(stored(id));
  gs.signIn();
  EXPECT_FALSE(stored(id)) << "a dropped unlock must not arrive with the sign-in";
}

TEST_F(LocalBridge, SignInAndUnlocksSurviveReopen) {
  gs.signIn();
  gs.unlockAchievement(achievementIds()[0]);
  reopen();
  // A second bridge shares no memory with `gs`, so a signed-in answer from it has to come from the
  // reopened store. The unlock of index 1 below is the counter-check: it was never asked for.
  LocalGameServices fresh;
  EXPECT_TRUE(fresh.isSignedIn());
  EXPECT_TRUE(stored(achievementIds()[0]));
  EXPECT_FALSE(stored(achievementIds()[1]));
  // The bridge's own keys stay apart from the game's profile keys.
  EXPECT_EQ(std::string(LocalGameServices::kSignedInKey).rfind("GS_", 0), 0u);
}

TEST_F(LocalBridge, UnknownIdIsLoggedAndIgnored) {
  gs.signIn();
  gs.unlockAchievement("not-an-achievement");
  EXPECT_FALSE(stored("not-an-achievement"));
  bool mentioned = false;
  for (const auto& l : logged) mentioned |= l.find("not-an-achievement") != std::string::npos;
  EXPECT_TRUE(mentioned);
}

TEST_F(LocalBridge, AdsAndAnalyticsLogOneLineEach) {
  struct Case {
    std::function<void()> call;
    std::string line;
  };
  // The banner call with and without a number are separate cases, since the number given has to
  // appear in the line: 0 is logged as "banner 0".
  const std::vector<Case> cases = {
      {[&] { gs.showBannerAd(); }, "ads: show banner"},
      {[&] { gs.hideBannerAd(); }, "ads: hide banner"},
      {[&] { gs.showBannerAd(0); }, "ads: show banner 0"},
      {[&] { gs.showFullscreenAd(); }, "ads: show fullscreen"},
      {[&] { gs.showVideoAd(); }, "ads: show video"},
      {[&] { gs.setAnalyticsScreenName("Main Menu"); }, "analytics: screen Main Menu"},
  };
  for (const auto& c : cases) {
    logged.clear();
    c.call();
    // Comparing the whole log, cleared before each call, also fails on a second line or on none.
    EXPECT_EQ(logged, std::vector<std::string>{c.line});
  }
}

TEST_F(LocalBridge, RepeatedUnlockShowsOneToastThatGoesAway) {
  zx::Scene* scene = runScene();
  ASSERT_NE(scene, nullptr);
  gs.signIn();
  // The run end asks again and again while a condition holds.
  for (int i = 0; i < 3; ++i) gs.unlockAchievement(achievementIds()[21]);
  EXPECT_EQ(countNamed(scene, Toast::kName), 1);
  gs.unlockAchievement(achievementIds()[20]);
  EXPECT_EQ(countNamed(scene, Toast::kName), 2);
  // The time is turned into frames at 60 per second; the 5 extra cover the fraction cut off by the
  // cast and the removal itself. A total of 2.5 s, for example, would give 155 frames.
  frames(static_cast<int>((Toast::kShowSeconds + Toast::kFadeSeconds) * 60) + 5);
  EXPECT_EQ(countNamed(scene, Toast::kName), 0);
}

TEST_F(LocalBridge, AchievementsViewSwallowsTouchesAndClosesOnTouchOrBack) {
  zx::Scene* scene = runScene();
  gs.signIn();
  gs.unlockAchievement(achievementIds()[0]);
  gs.unlockAchievement(achievementIds()[4]);

  // A game layer underneath that would react to touches and keys.
  auto game = zx::Layer::create();
  scene->addChild(game, 10);
  // Presses and releases share one counter, so a back key whose release slips through to the game
  // is caught too.
  int gameTouches = 0, gameKeys = 0;
  auto touch = zx::TouchListener::create();
  touch->began = [&](zx::Touch&) {
    ++gameTouches;
    return true;
  };
  zx::Director::getInstance().getEventDispatcher().addTouchListener(touch, game.get());
  auto keys = zx::KeyboardListener::create();
  keys->pressed = [&](zx::KeyCode) { ++gameKeys; };
  keys->released = [&](zx::KeyCode) { ++gameKeys; };
  zx::Director::getInstance().getEventDispatcher().addKeyboardListener(keys, game.get());
  frames(1);

  struct Close {
    const char* how;
    std::function<void()> act;
  };
  auto& ev = zx::Director::getInstance().getEventDispatcher();
  const std::vector<Close> closes = {
      {"touch",
       [&] {
         ev.touchBegan(1, zx::Vec2(10, 10));
         ev.touchEnded(1, zx::Vec2(10, 10));
       }},
      {"back",
       [&] {
         ev.keyPressed(zx::KeyCode::BACK);
         ev.keyReleased(zx::KeyCode::BACK);
       }},
  };
  // The second round also shows that the list can be opened again after it was closed. The
  // counters are not reset between rounds, so they must still be 0 after both.
  for (const auto& c : closes) {
    gs.showAchievements();
    AchievementsOverlay* view = AchievementsOverlay::show();  // a second call keeps the open one
    ASSERT_NE(view, nullptr) << c.how;
    EXPECT_EQ(countNamed(scene, AchievementsOverlay::kName), 1) << c.how;
    // Two unlocks were made above, at indices 0 and 4.
    EXPECT_EQ(view->unlockedCount, 2) << c.how;
    EXPECT_TRUE(game->isPaused()) << c.how;
    frames(1);
    c.act();
    EXPECT_EQ(gameTouches, 0) << c.how;
    EXPECT_EQ(gameKeys, 0) << c.how;
    // Removal and the game's resuming are checked only after a further frame, while the touch and
    // key counts are read straight after the input.
    frames(1);
    EXPECT_EQ(countNamed(scene, AchievementsOverlay::kName), 0) << c.how;
    EXPECT_FALSE(game->isPaused()) << c.how;
  }
  // With the view gone the game hears touches again.
  ev.touchBegan(2, zx::Vec2(5, 5));
  ev.touchEnded(2, zx::Vec2(5, 5));
  EXPECT_EQ(gameTouches, 1);
}

// Every text on the list's shown page.
std::vector<std::string> pageTexts(const AchievementsOverlay* view) {
  std::vector<std::string> out;
  // Children that are not labels are skipped, and the texts keep child order, so the front one is
  // the title of the page's first row.
  for (const auto& child : view->rows->getChildren())
    if (auto* label = dynamic_cast<zx::Label*>(child.get())) out.push_back(label->getString());
  return out;
}
bool has(const std::vector<std::string>& texts, const std::string& s) {
  // Matches a whole text, not a part: "Unlocked" is not found in "Unlocked 14 Jun 2025". The check
  // for an unlock without a day relies on this.
  return std::find(texts.begin(), texts.end(), s) != texts.end();
}

TEST_F(LocalBridge, ListShowsConditionsUnlockDaysAndProgressFromTheProfile) {
  runScene();
  gs.signIn();
  gs.unlockAchievement(achievementIds()[1]);  // 500 m, today
  EXPECT_EQ(gs.unlockDay(achievementIds()[1]), LocalGameServices::today());
  // The bounds pin the year-month-day form: a count of days since 1970, around 20000, would fall
  // below the lower one.
  EXPECT_GT(LocalGameServices::today(), 20240101);
  EXPECT_LT(LocalGameServices::today(), 21000101);
  // Unlocked by an older build that kept no day.
  zx::SettingsStore::getInstance().setBoolForKey(LocalGameServices::unlockKey(achievementIds()[2]), true);
  auto& store = zx::SettingsStore::getInstance();
  // Counters past their goal are deliberate: 37 runs against a goal of 25 must show as 37 / 25,
  // not be capped.
  store.setIntegerForKey("NOGAMES", 37);
  store.setIntegerForKey("TOTALSCORE", 21000);
  store.setIntegerForKey("COP3DIS", 1200);
  store.setIntegerForKey("TOTALCOINS", 1234);
  store.setBoolForKey("COP2", true);

  AchievementsOverlay* view = AchievementsOverlay::show();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->page, 0);
  auto texts = pageTexts(view);
  EXPECT_TRUE(has(texts, "2.  500 Metres"));
  EXPECT_TRUE(has(texts, "Fly 500 m in one run"));
  EXPECT_TRUE(has(texts, "Unlocked " + formatDay(LocalGameServices::today())));
  EXPECT_TRUE(has(texts, "Unlocked")) << "no day kept: no day shown";
  // The first page lists achievements 1 to 7; numbers 2 and 3 are unlocked, which leaves five.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Locked"), 5);
  EXPECT_TRUE(has(texts, "37 / 25 runs,  21000 / 15000 m"));
  EXPECT_TRUE(has(texts, "37 / 50 runs,  21000 / 40000 m"));

  view->showPage(2);  // 15-21
  texts = pageTexts(view);
  EXPECT_TRUE(has(texts, "1200 / 3000 m")) << "The Bird's distance";
  EXPECT_TRUE(has(texts, "0 / 50 steps"));
  view->showPage(3);  // 22-25
  texts = pageTexts(view);
  EXPECT_TRUE(has(texts, "1234 / 4000 coins"));
  EXPECT_TRUE(has(texts, "2 / 5 copters"));
  EXPECT_TRUE(has(texts, "0 / 3 times"));
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Locked"), 4);
}

TEST_F(LocalBridge, ListTurnsPagesByArrowKeysAndSideArrows) {
  runScene();
  // The frame is registered before the list opens and gives the image a size of 100 by 120.
  auto frame = std::make_shared<zx::SpriteFrame>();
  frame->rect = zx::Rect(0, 0, 100, 120);
  frame->originalSize = zx::Size(100, 120);
  zx::SpriteFrameCache::getInstance().addSpriteFrame("side.png", frame);
  AchievementsOverlay* view = AchievementsOverlay::show();
  auto& ev = zx::Director::getInstance().getEventDispatcher();
  auto press = [&](zx::KeyCode k) {
    ev.keyPressed(k);
    ev.keyReleased(k);
  };
  press(zx::KeyCode::LEFT_ARROW);
  EXPECT_EQ(view->page, 0) << "no page before the first";
  EXPECT_FALSE(view->prevArrow->isVisible());
  // Two presses more than needed: pages run 0 to 3, so the fourth and fifth must change nothing.
  for (int i = 0; i < 5; ++i) press(zx::KeyCode::RIGHT_ARROW);
  EXPECT_EQ(view->page, AchievementsOverlay::pageCount() - 1);
  EXPECT_EQ(AchievementsOverlay::pageCount(), 4);
  EXPECT_FALSE(view->nextArrow->isVisible());
  EXPECT_EQ(pageTexts(view).front(), "22.  Deep Pockets");

  const zx::Vec2 back = view->prevArrow->getPosition();
  ev.touchBegan(1, back);
  ev.touchEnded(1, back);
  EXPECT_EQ(view->page, 2) << "a side arrow turns the page and keeps the list open";
  // A closed list would be gone after a frame, so the lookup below comes after one.
  frames(1);
  EXPECT_NE(zx::Director::getInstance().getRunningScene()->getChildByName(AchievementsOverlay::kName),
            nullptr);
  // The cache outlives the test, so the made-up frame must not stay for later ones.
  zx::SpriteFrameCache::getInstance().removeAll();
}

// A day is one number, year * 10000 + month * 100 + day: 20250614 splits into 2025, 6 and 14.
// Zero, month 13 and day 0 give an empty text, and a single-digit day gets no leading zero.
TEST(AchievementText, DaysShowAsDayMonthYear) {
  struct Case {
    int day;
    const char* shown;
  } cases[] = {{20250614, "14 Jun 2025"},
               {20240101, "1 Jan 2024"},
               {20301231, "31 Dec 2030"},
               {0, ""},
               {20251301, ""},
               {20250600, ""}};
  for (const Case& c : cases) EXPECT_EQ(formatDay(c.day), c.shown) << c.day;
}

TEST(AchievementText, EveryAchievementHasACondition) {
  // Rows are numbered from 1 to 25, unlike the id list, which starts at 0; either side of that
  // range gives null.
  for (int n = 1; n <= 25; ++n) EXPECT_GT(std::string(achievement::row(n)->condition).size(), 10u) << n;
  EXPECT_EQ(achievement::row(0), nullptr);
  EXPECT_EQ(achievement::row(26), nullptr);
  // Single-run feats have nothing to count.
  for (int n : {1, 2, 3, 4, 5, 10, 11, 14, 15}) EXPECT_FALSE(achievementProgress(n).counts) << n;
}

TEST(AchievementConfig, TwentyFiveDistinctEighteenCharacterIdsWithTitles) {
  const auto& ids = achievementIds();
  const auto& titles = achievementTitles();
  // Sizes are asserted first because the loop below indexes the titles by the ids' positions.
  ASSERT_EQ(ids.size(), 25u);
  ASSERT_EQ(titles.size(), 25u);
  // A set drops duplicates, so 25 entries left means that no id occurs twice.
  EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 25u);
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(ids[i].size(), 18u) << ids[i];
    EXPECT_FALSE(titles[i].empty());
    EXPECT_EQ(LocalGameServices::indexOf(ids[i]), static_cast<int>(i));
  }
}

// The game reaches the bridge the entry point handed down; with none handed
// down, whatever calls it meets a bridge that is signed out and records
// nothing, never a null one.
TEST_F(LocalBridge, TheHandedDownBridgeIsTheOneCalledAndWithoutOneNothingIsSent) {
  // Kept to compare with at the end: the restored bridge must be this same object.
  GameServices* desktop = GameServices::getInstance();
  ASSERT_NE(dynamic_cast<LocalGameServices*>(desktop), nullptr);
  LocalGameServices other;
  GameServices::setInstance(&other);
  EXPECT_EQ(GameServices::getInstance(), &other);

  GameServices::setInstance(nullptr);
  GameServices* none = GameServices::getInstance();
  ASSERT_NE(none, nullptr);
  none->signIn();
  EXPECT_FALSE(none->isSignedIn());
  // Achievement number 2 is index 1 in the id list, hence the two checks below. `other` is asked
  // as well, since it was the current bridge a moment ago.
  sendAchievementUnlock(2);
  EXPECT_FALSE(stored(achievementIds()[1]));
  EXPECT_FALSE(other.isUnlocked(achievementIds()[1]));

  // Puts the desktop bridge back, as the pointer is shared with the tests that follow.
  zxtest::provideDesktopServices();
  EXPECT_EQ(GameServices::getInstance(), desktop);
}

}  // namespace
