// Every menu screen by keys alone: no focus until a key is used, the first
// arrow shows it on the screen's first button, the arrows walk the buttons in
// screen order (rows from the top, each left to right; up and down go to the
// nearest row), Enter and Space press as a touch does, and a touch hides it
// (on every screen: the next one opens with the focus shown while on keys).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "app/FocusRing.h"
#include "app/ProfileKeys.h"
#include "menus/Credits.h"
#include "menus/MainMenuScene.h"
#include "menus/Settings.h"
#include "menus/Stats.h"
#include "menus/Store.h"

namespace {

using K = zx::KeyCode;
using B = MainMenuScene::Button;

class FocusTest : public MenuFixture {
 protected:
  template <class T>
  T* openScreen() {
    T* screen = open<T>();
    frames(1);
    return screen;
  }
  static ui::FocusRing* ringOf(zx::Node* owner) {
    for (const auto& c : owner->getChildren())
      if (auto* ring = dynamic_cast<ui::FocusRing*>(c.get())) return ring;
    return nullptr;
  }
};

TEST_F(FocusTest, MainMenuWalksItsTriangleInScreenOrder) {
  auto scene = MainMenuScene::createScene();
  zx::Director::getInstance().runWithScene(scene);
  auto* menu = static_cast<MainMenuScene*>(scene->getChildren().front().get());
  ui::FocusRing* ring = menu->focus;
  auto at = [&](B b) { return menu->buttons[b].get(); };
  EXPECT_EQ(ring->focused(), nullptr) << "no focus before a key";
  EXPECT_FALSE(ring->isVisible());

  key(K::DOWN_ARROW);
  EXPECT_EQ(ring->focused(), at(B::PLAY)) << "the first arrow shows the focus on play";
  EXPECT_TRUE(ring->isVisible());
  // Up and down: the nearest button of the next row (the left one of two
  // as near), round the last row to the first; left and right along the
  // screen order, round its end to its start.
  const struct Step {
    K key;
    B lands;
  } steps[] = {{K::UP_ARROW, B::STORE},    {K::RIGHT_ARROW, B::SETTINGS}, {K::UP_ARROW, B::CREDITS},
               {K::RIGHT_ARROW, B::STATS}, {K::LEFT_ARROW, B::CREDITS},   {K::LEFT_ARROW, B::ACHIEVEMENTS},
               {K::LEFT_ARROW, B::DAILY},  {K::DOWN_ARROW, B::STATS},     {K::DOWN_ARROW, B::SETTINGS},
               {K::RIGHT_ARROW, B::PLAY},  {K::RIGHT_ARROW, B::DAILY},    {K::LEFT_ARROW, B::PLAY}};
  for (const Step& s : steps) {
    key(s.key);
    EXPECT_EQ(ring->focused(), at(s.lands)) << "after key " << int(s.key);
  }
  const std::vector<zx::Node*> order = {at(B::ACHIEVEMENTS), at(B::CREDITS), at(B::STATS), at(B::STORE),
                                        at(B::SETTINGS),     at(B::PLAY),    at(B::DAILY)};
  EXPECT_EQ(ring->buttons(), order);

  // A touch hides the focus and keeps the menu as touches have it.
  tap(zx::Vec2(1280, 1400));
  EXPECT_EQ(ring->focused(), nullptr);
  key(K::UP_ARROW);
  EXPECT_EQ(ring->focused(), at(B::PLAY)) << "shown again where it stood";
}

TEST_F(FocusTest, EnterAndSpacePressTheFocusedButtonAsATouchDoes) {
  struct Case {
    const char* what;
    std::vector<K> keys;
    const char* opens;
  } cases[] = {
      {"Enter with no focus shown presses play", {K::ENTER}, "GameLayer"},
      {"Space on the store", {K::DOWN_ARROW, K::UP_ARROW, K::SPACE}, "Store"},
      {"Enter on stats",
       {K::RIGHT_ARROW, K::RIGHT_ARROW, K::RIGHT_ARROW, K::RIGHT_ARROW, K::RIGHT_ARROW, K::ENTER},
       "Stats"},
      {"Enter on the day's flight", {K::RIGHT_ARROW, K::RIGHT_ARROW, K::ENTER}, "Daily"},
      {"Enter on credits", {K::RIGHT_ARROW, K::DOWN_ARROW, K::ENTER}, "Credits"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    profile::set(profile::TUTORIALCOMPLETED, true);
    zx::Director::getInstance().runWithScene(MainMenuScene::createScene());
    for (K k : c.keys) key(k);
    EXPECT_EQ(nextScene(), c.opens);
    EXPECT_EQ(clicks(), 1) << "the click a touch plays";
  }
}

TEST_F(FocusTest, MenuScreensFocusTheirButtonsAndGoHomeByKeys) {
  struct Case {
    const char* what;
    std::function<MenuScreen*()> open;
    int buttons;  // home included
    K walk;       // the store's left and right browse the copters
  } cases[] = {
      {"settings", [this] { return openScreen<Settings>(); }, 6, K::RIGHT_ARROW},
      {"stats", [this] { return openScreen<Stats>(); }, 1, K::RIGHT_ARROW},
      {"credits", [this] { return openScreen<Credits>(); }, 1, K::RIGHT_ARROW},
      {"store", [this] { return openScreen<Store>(); }, 2, K::DOWN_ARROW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    MenuScreen* screen = c.open();
    ui::FocusRing* ring = screen->focus;
    ASSERT_EQ(ring, ringOf(screen));
    EXPECT_EQ(ring->buttons().size(), size_t(c.buttons));
    EXPECT_EQ(ring->buttons().back(), screen->homeButton.get()) << "home, lowest and leftmost, comes last";
    key(K::DOWN_ARROW);
    ASSERT_NE(ring->focused(), nullptr);
    // Round the screen once and back where it began.
    zx::Node* first = ring->focused();
    for (int i = 0; i < c.buttons; ++i) key(c.walk);
    EXPECT_EQ(ring->focused(), first);
    // Up from the first button rounds to the last row: home.
    key(K::UP_ARROW);
    EXPECT_EQ(ring->focused(), screen->homeButton.get());
    key(K::ENTER);
    EXPECT_EQ(nextScene(), "MainMenuScene");
  }
}

TEST_F(FocusTest, SettingsSwitchesFlipByKeys) {
  Settings* s = openScreen<Settings>();
  // Top row: music, flashing, sound, the ghost; then the layout swap; then home.
  const std::vector<zx::Node*> order = {s->musicButton.get(), s->flashButton.get(), s->soundButton.get(),
                                        s->ghostButton.get(), s->swapButton.get(),  s->homeButton.get()};
  EXPECT_EQ(s->focus->buttons(), order);
  key(K::RIGHT_ARROW);
  key(K::RIGHT_ARROW);
  EXPECT_EQ(s->focus->focused(), s->flashButton.get());
  const bool before = profile::get(profile::REDUCEFLASHING);
  key(K::SPACE);
  EXPECT_EQ(profile::get(profile::REDUCEFLASHING), !before);
  EXPECT_EQ(s->flashButton->getScale(), 1.0f) << "pressed and let go, as a tap";
  key(K::DOWN_ARROW);
  EXPECT_EQ(s->focus->focused(), s->swapButton.get());
  key(K::ENTER);
  EXPECT_EQ(s->layout, 1);
  // Up to the top row, then right to the ghost's switch.
  key(K::UP_ARROW);
  key(K::RIGHT_ARROW);
  key(K::RIGHT_ARROW);
  EXPECT_EQ(s->focus->focused(), s->ghostButton.get());
  key(K::ENTER);
  EXPECT_FALSE(profile::get(profile::GHOST));
  EXPECT_EQ(s->ghostCaption->getString(), "Ghost: Off");
}

// The store keeps left and right for browsing the copters; up and down move
// between the panel's button and home, Enter presses it: the fly button on
// an owned copter, the buy button on one that is not, which turns into the
// fly button once bought, the focus staying on it.
TEST_F(FocusTest, StoreBuysAndFliesByKeys) {
  profile::set(profile::TOTALCOINS, 300);
  Store* store = openScreen<Store>();
  key(K::RIGHT_ARROW);
  frames(20);
  EXPECT_EQ(store->current, 1) << "right shows the next copter";
  EXPECT_EQ(store->focus->focused(), store->buyButton.get()) << "on keys now: the focus shows";
  key(K::DOWN_ARROW);
  EXPECT_EQ(store->focus->focused(), store->homeButton.get());
  key(K::UP_ARROW);
  key(K::ENTER);
  EXPECT_TRUE(store->avail[1]) << "bought";
  EXPECT_EQ(store->coins, 50);
  EXPECT_EQ(store->focus->focused(), store->selectButton.get());
  key(K::ENTER);
  EXPECT_EQ(nextScene(), "GameLayer");
  EXPECT_EQ(profile::get(profile::COPNUM), 1);
}

}  // namespace
