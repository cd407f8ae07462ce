// The settings screen: the stored layout normalised on opening and written
// only on the way home, which switch clicks, and our reduce-flashing switch.
#include <gtest/gtest.h>

#include "MenuFixture.h"
#include "app/ProfileKeys.h"
#include "menus/Settings.h"

namespace {

// Profile values go in first, open<Settings>() builds the screen from them, and touches are then
// aimed at the buttons' own positions. Tests compare three things that can differ at a given
// moment: the screen's fields, what it draws, and what the profile holds.
class SettingsTest : public MenuFixture {};

// Zero stays zero and anything else becomes 1, negative values included: 5 and -3 both read as 1.
TEST_F(SettingsTest, StoredLayoutIsReadAsZeroOrOne) {
  struct Case {
    int stored, shown;
  } cases[] = {{0, 0}, {1, 1}, {5, 1}, {-3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    TearDown();
    SetUp();
    profile::set(profile::INPUT, c.stored);
    Settings* s = open<Settings>();
    EXPECT_EQ(s->layout, c.shown);
    EXPECT_EQ(profile::get(profile::INPUT), c.shown) << "rewritten before any touch";
    // The upright sign is the climb side: right for layout 0, left for 1.
    EXPECT_EQ(s->leftSign->isFlippedY(), c.shown == 0);
    // With the check on the left sign, this makes sure exactly one of the two is flipped in either
    // layout.
    EXPECT_EQ(s->rightSign->isFlippedY(), c.shown == 1);
  }
}

// The profile starts with layout 0. A swap changes only the screen's own field, so the stored
// value depends on how the screen is left: home and the back key write it, while dropping the
// screen loses the swap.
TEST_F(SettingsTest, LayoutIsSavedOnlyOnLeavingThroughHome) {
  struct Case {
    const char* what;
    int swaps;
    enum { HOME_BUTTON, BACK_KEY, CLOSED } leave;
    int written;
  } cases[] = {
      {"two swaps and home: as it opened", 2, Case::HOME_BUTTON, 0},
      {"one swap and home", 1, Case::HOME_BUTTON, 1},
      {"one swap and Escape", 1, Case::BACK_KEY, 1},
      {"one swap, app closed on the screen", 1, Case::CLOSED, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    Settings* s = open<Settings>();
    for (int i = 0; i < c.swaps; ++i) tap(s->swapButton->getPosition());
    // Swaps toggle between two layouts, so an even number ends where it began: two swaps give 0,
    // one gives 1.
    EXPECT_EQ(s->layout, c.swaps % 2);
    EXPECT_EQ(profile::get(profile::INPUT), 0) << "nothing written while on the screen";
    EXPECT_EQ(effects("woosh"), c.swaps);
    // The icon's position is its lower left corner, so the offset lands the touch just within its
    // box.
    if (c.leave == Case::HOME_BUTTON) tap(s->homeIcon->getPosition() + zx::Vec2(2, 2));
    if (c.leave == Case::BACK_KEY) key(zx::KeyCode::BACK);
    // Takes the screen down without passing through the way home, as closing the app would.
    if (c.leave == Case::CLOSED) zx::Director::getInstance().reset();
    EXPECT_EQ(profile::get(profile::INPUT), c.written);
    // After a reset there is no scene left to lead anywhere, so the destination is checked only
    // for the other two ways out.
    if (c.leave != Case::CLOSED) {
      EXPECT_EQ(nextScene(), "MainMenuScene");
    }
  }
}

TEST_F(SettingsTest, SwitchesWriteAtOnceAndOnlyTurningOffClicks) {
  struct Case {
    const char* what;
    BoolKey key;
    bool before;
    bool clicks;
  } cases[] = {
      {"music off", profile::MUSIC, true, true},
      {"music on", profile::MUSIC, false, false},
      {"sound off", profile::SOUND, true, true},
      {"sound on", profile::SOUND, false, false},
      {"reduce flashing on", profile::REDUCEFLASHING, false, true},
      {"reduce flashing off", profile::REDUCEFLASHING, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    profile::set(c.key, c.before);
    Settings* s = open<Settings>();
    const std::string name = c.key.name;
    // Any key other than MUSIC and SOUND falls through to the flashing button, so a case for a
    // further switch needs its own branch here.
    zx::Sprite* button = name == "MUSIC"   ? s->musicButton.get()
                         : name == "SOUND" ? s->soundButton.get()
                                           : s->flashButton.get();
    auto& events = zx::Director::getInstance().getEventDispatcher();
    events.touchBegan(1, button->getPosition());
    // Checked before the release: the press is what flips and stores the switch, and lifting only
    // restores the scale.
    EXPECT_EQ(profile::get(c.key), !c.before);
    EXPECT_EQ(button->getScale(), 1.25f);
    events.touchEnded(1, button->getPosition());
    EXPECT_EQ(button->getScale(), 1.0f);
    // The click is played before the sound setting changes, so it is heard
    // when turning sound off; turning it on stays quiet.
    EXPECT_EQ(clicks(), c.clicks ? 1 : 0);
    EXPECT_EQ(nextScene(), "") << "switches leave the screen open";
  }
}

// Nothing is stored before opening, so this pins the default of REDUCEFLASHING as true.
TEST_F(SettingsTest, AFreshProfileReducesFlashingUntilThePlayerTurnsItOff) {
  Settings* s = open<Settings>();
  EXPECT_TRUE(s->reduceFlashing);
  EXPECT_EQ(s->flashCaption->getString(), "Reduce flashing: On");
  tap(s->flashButton->getPosition());
  EXPECT_FALSE(profile::get(profile::REDUCEFLASHING));
  EXPECT_EQ(s->flashCaption->getString(), "Reduce flashing: Off");
}

TEST_F(SettingsTest, SwitchesShowHowTheyStand) {
  profile::set(profile::MUSIC, false);
  profile::set(profile::REDUCEFLASHING, true);
  Settings* s = open<Settings>();
  // Music and sound show their off mark and dim the icon to 128 when the setting is false.
  // Flashing runs the other way: its mark shows while REDUCEFLASHING is true, because then the
  // flashes are what is off.
  EXPECT_TRUE(s->musicOff->isVisible());
  EXPECT_EQ(s->musicIcon->getOpacity(), 128);
  EXPECT_FALSE(s->soundOff->isVisible());
  EXPECT_EQ(s->soundIcon->getOpacity(), 255);
  EXPECT_TRUE(s->flashOff->isVisible()) << "reducing flashes strikes the bolt";
  EXPECT_EQ(s->flashCaption->getString(), "Reduce flashing: On");
  tap(s->flashButton->getPosition());
  EXPECT_FALSE(s->flashOff->isVisible());
  EXPECT_EQ(s->flashCaption->getString(), "Reduce flashing: Off");
}

}  // namespace
