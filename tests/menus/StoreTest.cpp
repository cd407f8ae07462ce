// The store: browsing with the arrows (which wait while the previews slide),
// buying with coins, picking a copter to fly, saving ownership, the
// all-copters achievement, the desktop keys, and a purchase that survives the
// process being killed between its two writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "MenuFixture.h"
#include "app/AchievementTable.h"
#include "app/CopterModels.h"
#include "app/ProfileKeys.h"
#include "app/Refusal.h"
#include "engine/Format.h"
#include "menus/Store.h"

namespace {

// Fixture for driving a real Store scene by touches, keys and frames. A test writes the profile,
// opens the store, browses to a copter and then checks three things against each other: the
// scene's own state, the saved profile and the recorded services. Copter indexes count from 0.
class StoreTest : public MenuFixture {
 protected:
  // The profile is written before the store is opened, so the scene starts from these coins and
  // copters. The values in owned are copter indexes; copter 0 need not be listed, as a fresh
  // profile already has it.
  Store* openWith(int coins, std::initializer_list<int> owned = {}) {
    profile::set(profile::TOTALCOINS, coins);
    for (int i : owned) profile::set(profile::copOwned(i), true);
    return open<Store>();
  }
  // Arrow presses wait for the slide; 0.1 s is six frames and a little.
  static void settle() { frames(8); }
  // Treats buyPos as the button's lower left corner, hence half the content size is added to reach
  // the middle.
  static zx::Vec2 buyCentre(const Store* s) {
    const zx::Size b = s->buyButton->getContentSize();
    return s->buyPos + zx::Vec2(b.width / 2, b.height / 2);
  }
  // Browses to the right only; an index at or before the current copter returns at once. The index
  // must not pass the last copter, where the right arrow does nothing and the loop would not end.
  // Settling after each tap is needed because a press during the slide is ignored.
  static void browseTo(Store* s, int index) {
    while (s->current < index) {
      tap(s->rightArrow->getPosition());
      settle();
    }
  }
  // Achievement numbers count from 1 and the id table from 0, so number 23 reads entry 22.
  // Repeated unlocks are counted too, which lets a test demand exactly one.
  static int unlocks(const RecordingServices& r, int number) {
    int n = 0;
    for (const auto& id : r.unlocked)
      if (id == achievementIds()[number - 1]) ++n;
    return n;
  }
};

TEST_F(StoreTest, FreshInstallShowsTheFirstCopterOwnedAndNoCoins) {
  Store* s = open<Store>();
  EXPECT_EQ(s->current, 0);
  EXPECT_EQ(s->coinsLabel->getString(), " 0");
  EXPECT_TRUE(s->avail[0]);
  for (int i = 1; i < 5; ++i) EXPECT_FALSE(s->avail[i]) << i;
  for (const auto& p : s->priceLabels) EXPECT_FALSE(p->isVisible());
  EXPECT_TRUE(s->selectButton->isVisible());
  EXPECT_FALSE(s->buyButton->isVisible());
  EXPECT_TRUE(s->nameLabels[0]->isVisible());
  EXPECT_EQ(services.screens.back(), "Store");
}

TEST_F(StoreTest, BuyingNeedsTheWholePriceAndNeverBuysTwice) {
  struct Case {
    const char* what;
    int coins;
    int copter;
    bool buys;
  } cases[] = {
      {"one coin short", 249, 1, false},
      {"exactly the price", 250, 1, true},
      {"well above", 800, 2, true},  // 800 coins buy The Bird (750)
      {"far below", 0, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // GoogleTest sets the fixture up once per test, not per case. Without this pair the coins and
    // copters of one case would leak into the next.
    TearDown();
    SetUp();
    Store* s = openWith(c.coins);
    browseTo(s, c.copter);
    ASSERT_EQ(s->current, c.copter);
    EXPECT_TRUE(s->buyButton->isVisible());
    EXPECT_FALSE(s->selectButton->isVisible());
    // A price the coins do not cover dims the button to half but leaves it visible, so it can
    // still be pressed and refuse.
    EXPECT_EQ(s->buyButton->getOpacity(), c.buys ? 255 : 128);
    EXPECT_TRUE(s->priceLabels[c.copter]->isVisible());

    const zx::Vec2 at = buyCentre(s);
    auto& events = zx::Director::getInstance().getEventDispatcher();
    // The touch is sent in two halves because the purchase happens on its beginning, while the fly
    // button appears only on its end. Shown earlier, that button could take the end of the same
    // touch and start a run.
    events.touchBegan(1, at);
    // With exactly 250 coins nothing is left, with 800 the 750 copter leaves 50, and a refused
    // case keeps all it had.
    const int left = c.buys ? c.coins - price[c.copter] : c.coins;
    EXPECT_EQ(s->coins, left);
    EXPECT_EQ(profile::get(profile::TOTALCOINS), left);
    EXPECT_EQ(profile::get(profile::copOwned(c.copter)), c.buys);
    EXPECT_FALSE(s->selectButton->isVisible()) << "the fly button waits for the end of the touch";
    EXPECT_EQ(nextScene(), "") << "the buying touch starts no run";
    events.touchEnded(1, at);
    EXPECT_EQ(s->selectButton->isVisible(), c.buys);
    EXPECT_EQ(s->buyButton->isVisible(), !c.buys);
    // Tests only the cases that buy; a refused copter may keep its price on show.
    EXPECT_FALSE(s->priceLabels[c.copter]->isVisible() && c.buys);
    EXPECT_EQ(s->coinsLabel->getString(), zx::formatString(" %d", left));

    // A second tap on the same place never pays again.
    events.touchBegan(1, at);
    EXPECT_EQ(s->coins, left);
    EXPECT_EQ(profile::get(profile::TOTALCOINS), left);
  }
}

// A buy the coins do not cover answers: the price shakes and comes back,
// a soft "no" sounds, a line under the button counts the coins missing
// until another copter is shown; nothing is spent.
TEST_F(StoreTest, ARefusedBuyShakesThePriceAndCountsTheCoinsMissing) {
  // Copter 1 costs 250, so 100 coins leave the 150 that the label must name.
  Store* s = openWith(100);
  browseTo(s, 1);  // 250 coins
  // Taken before the first tap, since shaking moves the button. The second tap follows without
  // waiting for the first shake, so the later check also shows that repeated shakes do not shift
  // the resting place.
  const zx::Vec2 rest = s->buyButton->getPosition();
  tap(buyCentre(s));
  EXPECT_FALSE(s->avail[1]);
  EXPECT_EQ(s->coins, 100);
  EXPECT_EQ(effects("refused"), 1);
  // The casts give the list a single element type, which the loop needs to deduce it.
  for (zx::Node* n : {static_cast<zx::Node*>(s->buyButton.get()), static_cast<zx::Node*>(s->buyCoin.get()),
                      static_cast<zx::Node*>(s->priceLabels[1].get())})
    EXPECT_TRUE(ui::shaking(n));
  EXPECT_TRUE(s->missingLabel->isVisible());
  EXPECT_EQ(s->missingLabel->getString(), "150 more coins needed");
  tap(buyCentre(s));
  EXPECT_EQ(effects("refused"), 2) << "every refused press answers";
  frames(30);
  EXPECT_FALSE(ui::shaking(s->buyButton.get()));
  EXPECT_EQ(s->buyButton->getPosition(), rest);
  EXPECT_TRUE(s->missingLabel->isVisible()) << "stays while the copter shows";
  browseTo(s, 2);
  EXPECT_FALSE(s->missingLabel->isVisible());
}

// Each copter's climb and thrust as bars: the weakest model a fifth of the
// bar, the strongest all of it; equal figures, equal bars.
TEST_F(StoreTest, BarsShowWhatEachCopterFlies) {
  // Fill is 0.2 plus 0.8 times the copter's place between the weakest and strongest figure. Copter
  // 1 has 25 of the 130 thrust between them, so its bar is about 0.354 full, while its climb
  // equals the weakest and stays at 0.2.
  const struct Case {
    int copter;
    float climb, thrust;
  } cases[] = {{0, 0.2f, 0.2f}, {1, 0.2f, 0.2f + 0.8f * 25 / 130}, {4, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.copter);
    EXPECT_FLOAT_EQ(Store::barFill(copters::kClimbLimit, c.copter), c.climb);
    EXPECT_FLOAT_EQ(Store::barFill(copters::kThrust, c.copter), c.thrust);
  }
  Store* s = openWith(0);
  const auto first = s->figureBars->triangles().size();
  EXPECT_GT(first, 0u);
  // Finds the right end of the longest filled bar by looking for vertices in the fill colour, so
  // the bars' other colours do not count. Copter 4 fills both bars, so its end must lie beyond
  // copter 0's.
  auto fillEnd = [&] {
    float x = 0;
    for (const auto& v : s->figureBars->triangles())
      if (v.color == zx::Color4B{255, 170, 40, 255}) x = std::max(x, v.pos.x);
    return x;
  };
  const float weakest = fillEnd();
  browseTo(s, 4);
  EXPECT_GT(fillEnd(), weakest) << "the bars follow the copter shown";
}

// Every price ends before the chevrons on the right of its button, however
// many digits it has.
TEST_F(StoreTest, PricesEndBeforeTheButtonsChevrons) {
  Store* s = openWith(0);
  const float chevrons = s->buyPos.x + 0.66f * s->buyButton->getContentSize().width;
  // Starts at 1 because copter 0 is owned from the start and is not for sale.
  for (int i = 1; i < keys::kCopterCount; ++i) {
    const zx::Rect box = s->priceLabels[i]->getBoundingBox();
    EXPECT_LE(box.getMaxX(), chevrons + 0.5f) << price[i];
    // An empty label would pass the check on its right edge, so it must also have a width.
    EXPECT_GT(box.size.width, 0) << price[i];
  }
}

TEST_F(StoreTest, ArrowsWaitWhileThePreviewsSlide) {
  Store* s = openWith(0);
  // The place of the copter shown. Once a slide ends, preview i stands at x0 plus (i - current)
  // times the spacing, so after one step right preview 0 is at x0 - 2560 and preview 1 at x0.
  const float x0 = s->previews[0]->getPositionX();
  const float spacing = static_cast<float>(s->spacing);
  EXPECT_EQ(s->spacing, 2560) << "a visible width: no neighbour peeks in";

  tap(s->leftArrow->getPosition());
  EXPECT_EQ(s->current, 0) << "nothing before the first copter";
  EXPECT_EQ(effects("woosh"), 0);

  tap(s->rightArrow->getPosition());
  EXPECT_EQ(s->current, 1);
  // Two frames leave the slide of about six still running, so the next two taps fall inside it.
  frames(2);
  tap(s->rightArrow->getPosition());  // mid-slide: ignored
  tap(s->leftArrow->getPosition());   // mid-slide: ignored
  EXPECT_EQ(s->current, 1);
  EXPECT_EQ(effects("woosh"), 1);
  settle();
  EXPECT_FLOAT_EQ(s->previews[0]->getPositionX(), x0 - spacing) << "previews stand on their places";
  EXPECT_FLOAT_EQ(s->previews[1]->getPositionX(), x0);

  browseTo(s, 4);
  tap(s->rightArrow->getPosition());
  settle();
  EXPECT_EQ(s->current, 4) << "nothing after the last copter";
  EXPECT_FLOAT_EQ(s->previews[4]->getPositionX(), x0);
  EXPECT_TRUE(s->nameLabels[4]->isVisible());
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(s->nameLabels[i]->isVisible()) << i;

  tap(s->leftArrow->getPosition());
  settle();
  EXPECT_EQ(s->current, 3);
  EXPECT_FLOAT_EQ(s->previews[3]->getPositionX(), x0);
}

TEST_F(StoreTest, ArrowPressShowsFeedbackUntilRelease) {
  Store* s = openWith(0);
  auto& events = zx::Director::getInstance().getEventDispatcher();
  events.touchBegan(1, s->leftArrow->getPosition());  // copter 0: feedback only
  EXPECT_EQ(s->leftArrow->getScale(), 0.5f);
  EXPECT_EQ(s->leftArrow->getOpacity(), 128);
  events.touchEnded(1, s->leftArrow->getPosition());
  EXPECT_EQ(s->leftArrow->getScale(), 1.0f);
  EXPECT_EQ(s->leftArrow->getOpacity(), 255);
}

TEST_F(StoreTest, SelectFliesTheCopterShownAndSavesOwnership) {
  // Starts from another copter, so that a saved 2 can only come from the press below.
  profile::set(profile::COPNUM, 0);
  profile::set(profile::TUTORIALCOMPLETED, true);
  Store* s = openWith(0, {1, 2});
  browseTo(s, 2);
  ASSERT_TRUE(s->selectButton->isVisible());
  auto& events = zx::Director::getInstance().getEventDispatcher();
  events.touchBegan(1, s->selectButton->getPosition());
  EXPECT_EQ(profile::get(profile::COPNUM), 2);
  EXPECT_EQ(s->selectButton->getScale(), 1.25f);
  EXPECT_EQ(nextScene(), "") << "the run starts when the touch ends";
  events.touchEnded(1, s->selectButton->getPosition());
  EXPECT_EQ(nextScene(), "GameLayer");
  EXPECT_EQ(unlocks(services, 23), 0) << "three copters owned";
}

TEST_F(StoreTest, OwningAllFiveUnlocksTheFullHangarAtEverySave) {
  struct Case {
    const char* what;
    bool signedIn;
    bool byKey;  // leave with Escape rather than the home button
  } cases[] = {{"home, signed out", false, false}, {"Escape, signed in", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    services.signedIn = c.signedIn;
    // Copter 0 and the three listed make four owned; buying copter 4 completes the five.
    Store* s = openWith(2500, {1, 2, 3});
    browseTo(s, 4);
    tap(buyCentre(s));
    ASSERT_TRUE(s->avail[4]);
    EXPECT_EQ(unlocks(services, 23), 0) << "sent when the store saves, not at the purchase";
    if (c.byKey)
      key(zx::KeyCode::BACK);
    else
      tap(s->homeIcon->getPosition() + zx::Vec2(1, 1));
    EXPECT_EQ(unlocks(services, 23), 1);
    EXPECT_EQ(nextScene(), "MainMenuScene");
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(profile::get(profile::copOwned(i))) << i;
    // One click in all for buying and leaving, whichever way out is taken.
    EXPECT_EQ(clicks(), 1);
  }
}

TEST_F(StoreTest, DesktopKeysBrowseBuyAndFly) {
  profile::set(profile::TUTORIALCOMPLETED, true);
  Store* s = openWith(800);
  key(zx::KeyCode::RIGHT_ARROW);
  key(zx::KeyCode::RIGHT_ARROW);  // mid-slide: waits
  settle();
  key(zx::KeyCode::RIGHT_ARROW);
  settle();
  // Three presses make two steps, because the one during the slide is dropped rather than queued.
  ASSERT_EQ(s->current, 2);
  EXPECT_TRUE(s->buyButton->isVisible());
  key(zx::KeyCode::ENTER);  // buys The Bird
  EXPECT_EQ(s->coins, 50);
  // The profile's key names count from 1, so copter index 2 is COP3.
  EXPECT_TRUE(profile::get(profile::COP3));
  // A key press has no touch end to wait for, so the fly button is there at once, yet flying takes
  // a second press.
  EXPECT_TRUE(s->selectButton->isVisible());
  EXPECT_EQ(nextScene(), "");
  key(zx::KeyCode::ENTER);  // and flies it
  EXPECT_EQ(profile::get(profile::COPNUM), 2);
  EXPECT_EQ(nextScene(), "GameLayer");
}

// The purchase is one transaction: a process killed after the balance was
// written but before the copter was comes back with neither.
TEST_F(StoreTest, APurchaseKilledBetweenItsWritesLeavesTheOldState) {
  profile::set(profile::TOTALCOINS, 800);
  // Closed before the fork so that parent and child do not share an open store; each opens the
  // file for itself.
  zx::SettingsStore::getInstance().close();
  // The child sends one byte through this pipe once it has stopped inside the purchase, so the
  // kill does not depend on timing.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves only by _exit or by the kill, so it does not return into GoogleTest and run
  // the remaining tests a second time.
  if (child == 0) {
    ::close(ready[0]);
    zx::SettingsStore& store = zx::SettingsStore::getInstance();
    store.open(profile.path);
    Store* s = open<Store>();
    s->current = 2;
    // Other keys pass straight through; the hook stops the child only at the balance, in the
    // middle of buy().
    store.setWriteHook([&](const std::string& key) {
      if (key != "TOTALCOINS") return;
      const char ok = 1;
      if (::write(ready[1], &ok, 1) != 1) ::_exit(2);
      for (;;) ::pause();  // only SIGKILL ends it, the copter's key unwritten
    });
    s->buy();
    ::_exit(3);  // the hook never returned: unreachable
  }
  ::close(ready[1]);
  char ok = 0;
  // Blocks until the child has reached the hook. If the child exits early, read returns 0 and the
  // test fails instead of hanging, which relies on the parent having closed its own write end.
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ::close(ready[0]);
  // SIGKILL cannot be caught, so the child gets no chance to finish or undo the purchase itself.
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  // The child must be gone before the parent reopens the file.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Tells the intended kill from the child's own exits with 2 or 3.
  ASSERT_TRUE(WIFSIGNALED(status));

  zx::SettingsStore::getInstance().open(profile.path);
  EXPECT_EQ(profile::get(profile::TOTALCOINS), 800) << "coins spent without the copter";
  EXPECT_FALSE(profile::get(profile::COP3));

  // The same purchase left alone lands whole.
  Store* s = open<Store>();
  s->current = 2;
  ASSERT_TRUE(s->buy());
  // Closing and reopening makes the values below come from the file, not from memory.
  zx::SettingsStore::getInstance().close();
  zx::SettingsStore::getInstance().open(profile.path);
  EXPECT_EQ(profile::get(profile::TOTALCOINS), 50);
  EXPECT_TRUE(profile::get(profile::COP3));
}

}  // namespace
