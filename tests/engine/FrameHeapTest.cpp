// A frame of the loop itself (input, actions, timers, the frame hooks) must
// not touch the heap once running: the game's own hook runs every frame.
#include <gtest/gtest.h>

#include "EngineTestUtil.h"
#include "engine/Action.h"
#include "tests/support/HeapCounter.h"

using namespace zx;

namespace {

class FrameHeapTest : public zxtest::EngineTest {};

TEST_F(FrameHeapTest, SteadyFramesWithHooksAndKeysAllocateNothing) {
  Director& d = Director::getInstance();
  auto node = Node::create();
  scene->addChild(node);
  node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
  int ticks = 0, hooked = 0;
  node->schedule([&ticks](float) { ++ticks; }, "tick");
  d.addFrameHook([&hooked](uint64_t) { ++hooked; });
  d.addFrameHook([&hooked](uint64_t) { ++hooked; });

  using T = InputEvent::Type;
  auto frameWithKeys = [&] {
    d.queueInput({T::KEY_PRESSED, 0, {}, KeyCode::LEFT_ARROW});
    d.queueInput({T::KEY_RELEASED, 0, {}, KeyCode::LEFT_ARROW});
    frames(1);
  };
  for (int i = 0; i < 5; ++i) frameWithKeys();  // lists reach their size

  const long before = heapAllocations();
  for (int i = 0; i < 120; ++i) frameWithKeys();
  EXPECT_EQ(heapAllocations() - before, 0);
  EXPECT_EQ(ticks, 125);
  EXPECT_EQ(hooked, 250);
}

}  // namespace
