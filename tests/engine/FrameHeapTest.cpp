// A frame of the loop itself (input, actions, timers, the frame hooks) must
// not touch the heap once running: the game's own hook runs every frame, and
// a player holds and lets go of keys or touches the flight buttons in most.
#include <gtest/gtest.h>

#include "EngineTestUtil.h"
#include "engine/Action.h"
#include "engine/Input.h"
#include "engine/NullRenderDevice.h"
#include "engine/Renderer.h"
#include "engine/SettingsStore.h"
#include "engine/SqliteMemory.h"
#include "engine/Texture.h"
#include "tests/support/HeapCounter.h"
#include "tests/support/TempDir.h"

using namespace zx;

namespace {

class FrameHeapTest : public zxtest::EngineTest {};

TEST_F(FrameHeapTest, SteadyFramesWithHooksKeysAndTouchesAllocateNothing) {
  Director& d = Director::getInstance();
  auto node = Node::create();
  scene->addChild(node);
  node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
  int ticks = 0, hooked = 0;
  node->schedule([&ticks](float) { ++ticks; }, "tick");
  d.addFrameHook([&hooked](uint64_t) { ++hooked; });
  d.addFrameHook([&hooked](uint64_t) { ++hooked; });

  // Two listening nodes, as a play field and its HUD: each event is handed
  // to both, the touch to the topmost first (which does not swallow it).
  auto below = Node::create();
  auto above = Node::create();
  scene->addChild(below, 1);
  scene->addChild(above, 2);
  int pressed = 0, released = 0, began = 0, moved = 0, ended = 0;
  for (Node* n : {below.get(), above.get()}) {
    auto keys = KeyboardListener::create();
    keys->pressed = [&pressed](KeyCode) { ++pressed; };
    keys->released = [&released](KeyCode) { ++released; };
    d.getEventDispatcher().addKeyboardListener(keys, n);
    auto touch = TouchListener::create();
    touch->began = [&began](Touch&) { return ++began > 0; };
    touch->moved = [&moved](Touch&) { ++moved; };
    touch->ended = [&ended](Touch&) { ++ended; };
    d.getEventDispatcher().addTouchListener(touch, n);
  }

  using T = InputEvent::Type;
  auto frameWithInput = [&] {
    d.queueInput({T::KEY_PRESSED, 0, {}, KeyCode::LEFT_ARROW});
    d.queueInput({T::KEY_RELEASED, 0, {}, KeyCode::LEFT_ARROW});
    d.queueInput({T::TOUCH_BEGAN, 1, Vec2(10, 10), KeyCode::NONE});
    d.queueInput({T::TOUCH_MOVED, 1, Vec2(12, 10), KeyCode::NONE});
    d.queueInput({T::TOUCH_ENDED, 1, Vec2(12, 10), KeyCode::NONE});
    frames(1);
  };
  for (int i = 0; i < 5; ++i) frameWithInput();  // lists reach their size

  const long before = heapAllocations();
  for (int i = 0; i < 120; ++i) frameWithInput();
  EXPECT_EQ(heapAllocations() - before, 0);
  EXPECT_EQ(ticks, 125);
  EXPECT_EQ(hooked, 250);
  EXPECT_EQ(pressed, 250);
  EXPECT_EQ(released, 250);
  EXPECT_EQ(began, 250);
  EXPECT_EQ(moved, 250);
  EXPECT_EQ(ended, 250);
}

// Nodes whose draw order changes every frame are sorted again in place (as
// drawing and touch priority do).
TEST_F(FrameHeapTest, ResortingChildrenAllocatesNothing) {
  std::vector<Ptr<Node>> kids;
  for (int i = 0; i < 40; ++i) {
    kids.push_back(Node::create());
    scene->addChild(kids.back(), i % 5);
  }
  uint64_t counter = 0;
  Node::assignDrawOrder(scene.get(), counter);
  const long before = heapAllocations();
  for (int f = 0; f < 30; ++f) {
    for (int i = 0; i < 40; ++i) kids[size_t(i)]->setLocalZOrder((i * 7 + f) % 11);
    Node::assignDrawOrder(scene.get(), counter);
  }
  EXPECT_EQ(heapAllocations() - before, 0);
  // Lowest z first, and within one z the order they were added in.
  const auto& children = scene->getChildren();
  for (size_t i = 1; i < children.size(); ++i) {
    const Node* a = children[i - 1].get();
    const Node* b = children[i].get();
    ASSERT_TRUE(a->getLocalZOrder() < b->getLocalZOrder() ||
                (a->getLocalZOrder() == b->getLocalZOrder() && a->getArrivalOrder() < b->getArrivalOrder()))
        << "at " << i;
  }
}

// A frame that draws more quads of one picture than any frame before (a
// field full of coins) still fits its batch in the room the renderer has.
TEST_F(FrameHeapTest, TheBiggestBatchOfARunDrawsWithoutAllocating) {
  NullRenderDevice device(1920, 1080);
  Renderer renderer(&device);
  const Texture coins(64, 64, 1);
  const Vec2 uv[4] = {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)};
  const long before = heapAllocations();
  for (int quads : {10, 400, 2000}) {
    renderer.beginFrame(Color4B(0, 0, 0, 255));
    for (int i = 0; i < quads; ++i) {
      const float x = float(i % 40) * 20, y = float(i / 40) * 20;
      const Vec2 corners[4] = {Vec2(x, y), Vec2(x + 16, y), Vec2(x + 16, y + 16), Vec2(x, y + 16)};
      renderer.drawQuad(&coins, corners, uv, Color4B(255, 255, 255, 255));
    }
    renderer.endFrame();
    EXPECT_EQ(renderer.drawCallsLastFrame(), 1) << quads << " quads of one picture are one batch";
  }
  EXPECT_EQ(heapAllocations() - before, 0);
}

// A gravity field writes its count to the profile every physics step the
// copter spends in it; each write still goes to the file at once, and once
// SQLite's pools have their size none of them reaches the system heap.
TEST(ProfileWriteHeap, WritesEveryStepAllocateNothingOnceWarm) {
  zxtest::TempProfile profile;
  profile.open();
  auto& store = SettingsStore::getInstance();
  ASSERT_EQ(store.mode(), SettingsStore::Mode::FILE);
  store.holdCheckpoints(true);  // as while a run flies
  auto stepInAField = [&store] {
    store.setIntegerForKey("GRCOLL", store.getIntegerForKey("GRCOLL", 0) + 1);
    store.clearWrittenKeys();  // the game's frame hook
  };
  for (int i = 0; i < 60; ++i) stepInAField();
  const size_t slabs = sqlitePoolSlabs();
  const long before = heapAllocations();
  for (int i = 0; i < 1200; ++i) stepInAField();
  EXPECT_EQ(heapAllocations() - before, 0);
  EXPECT_EQ(sqlitePoolSlabs(), slabs) << "the pools had their size";
  store.holdCheckpoints(false);
  store.waitForCheckpoint();
  store.close();
  profile.open();  // every write reached the file
  EXPECT_EQ(store.getIntegerForKey("GRCOLL", 0), 1260);
  store.close();
}

}  // namespace
