// Every menu screen by keys alone: no focus until a key is used, the first
// arrow shows it on the screen's first button, the arrows walk the buttons in
// screen order (rows from the top, each left to right; up and down go to the
// nearest row), Enter and Space press as a touch does, and a touch hides it
// (on every screen: the next one opens with the focus shown while on keys).
// The ring itself: drawn round the focused button's box, following it, never
// reaching a button the screen freed, and costing nothing while it stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "app/FocusRing.h"
#include "app/ProfileKeys.h"
#include "engine/Sprite.h"
#include "menus/Credits.h"
#include "menus/MainMenuScene.h"
#include "menus/Settings.h"
#include "menus/Stats.h"
#include "menus/Store.h"
#include "tests/support/HeapCounter.h"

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

// The ring on a bare screen of button faces: where its outline stands, and
// what becomes of it when the screen takes its focused button away.
class FocusRingDrawingTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    scene = zx::Scene::create();
    owner = zx::Node::create();
    scene->addChild(owner);
    ring = ui::FocusRing::attach(owner.get(), nullptr, nullptr);
    zx::Director::getInstance().runWithScene(scene);
    frames(1);
  }
  // A button face at `x` on one row (faces are 220 x 220 here).
  zx::Ptr<zx::Sprite> face(float x) {
    auto b = zx::Sprite::createWithSpriteFrameName("buttonbg.png");
    b->setPosition(x, 700);
    owner->addChild(b);
    return b;
  }
  // A focusable node that wears no face, joined with `add`.
  zx::Ptr<zx::Node> plain(float x) {
    auto n = zx::Node::create();
    n->setContentSize(zx::Size(220, 220));
    n->setAnchorPoint(zx::Vec2(0.5f, 0.5f));
    n->setPosition(x, 700);
    owner->addChild(n);
    ring->add(n.get());
    return n;
  }
  // A key as the owner's listener hands it on: to the ring, then the
  // dispatcher notes the player is on keys (the first arrow only shows).
  void press(K k) {
    ring->onKey(k);
    key(k);
  }
  // The outline's extent in the owner's space, empty while none is drawn.
  zx::Rect outline() const {
    const auto& t = ring->triangles();
    if (t.empty()) return zx::Rect();
    float x0 = t[0].pos.x, x1 = x0, y0 = t[0].pos.y, y1 = y0;
    for (const auto& v : t) {
      x0 = std::min(x0, v.pos.x), x1 = std::max(x1, v.pos.x);
      y0 = std::min(y0, v.pos.y), y1 = std::max(y1, v.pos.y);
    }
    return zx::Rect(x0, y0, x1 - x0, y1 - y0);
  }
  // Drawn round `node`: centred on its box, outside it, and close to it.
  void expectRoundOf(const zx::Node* node, const char* what) const {
    SCOPED_TRACE(what);
    ASSERT_TRUE(ring->isVisible());
    const zx::Rect box = node->getBoundingBox(), o = outline();
    EXPECT_NEAR(o.getMidX(), box.getMidX(), 0.5f);
    EXPECT_NEAR(o.getMidY(), box.getMidY(), 0.5f);
    EXPECT_GT(o.size.width, box.size.width);
    EXPECT_LT(o.size.width, 1.5f * box.size.width);
    EXPECT_GT(o.size.height, box.size.height);
    EXPECT_LT(o.size.height, 1.5f * box.size.height);
  }
  zx::Ptr<zx::Scene> scene;
  zx::Ptr<zx::Node> owner;
  ui::FocusRing* ring = nullptr;
};

TEST_F(FocusRingDrawingTest, MovingTheFocusOrItsButtonDrawsTheRingAtTheNewBox) {
  auto left = face(600), right = face(1200);
  press(K::DOWN_ARROW);  // on keys: the focus shows on the first button
  frames(1);
  ASSERT_EQ(ring->focused(), left.get());
  expectRoundOf(left.get(), "first shown");

  press(K::RIGHT_ARROW);
  frames(1);
  ASSERT_EQ(ring->focused(), right.get());
  expectRoundOf(right.get(), "moved by a key");

  // The screen moves or grows the focused button (a panel sliding in, a
  // press scaling it): the ring follows without a key.
  right->setPosition(1500, 400);
  frames(1);
  expectRoundOf(right.get(), "its button moved");
  right->setScale(1.3f);
  frames(1);
  expectRoundOf(right.get(), "its button grew");

  // A touch hides it; the next key shows it again where it stood.
  tap(zx::Vec2(10, 10));
  frames(1);
  EXPECT_FALSE(ring->isVisible());
  EXPECT_TRUE(ring->triangles().empty());
  press(K::UP_ARROW);
  frames(1);
  expectRoundOf(right.get(), "shown again");
}

TEST_F(FocusRingDrawingTest, AFocusedButtonRemovedAndFreedHandsTheFocusToTheNearest) {
  // The freed button is never reached again (under AddressSanitizer a read of
  // it fails the test): the focus goes to the nearest button left.
  struct Case {
    const char* what;
    bool faces;  // button faces, or plain nodes joined with `add`
  } cases[] = {{"button faces", true}, {"added nodes", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    auto make = [&](float x) -> zx::Ptr<zx::Node> { return c.faces ? face(x) : plain(x); };
    auto far = make(300), near = make(1500);
    zx::Ptr<zx::Node> gone = make(1100);
    press(K::DOWN_ARROW);
    press(K::RIGHT_ARROW);
    frames(1);
    ASSERT_EQ(ring->focused(), gone.get());
    gone->removeFromParent();
    gone.reset();  // freed
    frames(2);
    EXPECT_EQ(ring->focused(), near.get());
    expectRoundOf(near.get(), "after the removal");
    press(K::LEFT_ARROW);
    EXPECT_EQ(ring->focused(), far.get()) << "the walk goes on among the buttons left";
  }
}

TEST_F(FocusRingDrawingTest, FramesWhereTheFocusStaysPutAllocateNothing) {
  auto shown = face(600), other = face(1200);
  press(K::DOWN_ARROW);
  frames(2);
  ASSERT_TRUE(ring->isVisible());
  const std::vector<zx::DrawNode::Vertex> before = ring->triangles();
  const long allocs = heapAllocationsOnThisThread();
  frames(30);
  EXPECT_EQ(heapAllocationsOnThisThread() - allocs, 0);
  EXPECT_EQ(ring->focused(), shown.get());
  EXPECT_EQ(ring->triangles().size(), before.size()) << "the same outline stands";
}
