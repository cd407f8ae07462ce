// The game side of one frame with a busy play field: many nodes with running
// actions and timers, plus the draw-order walk that touch dispatch does.
#include <benchmark/benchmark.h>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Input.h"
#include "engine/Scene.h"

namespace {

void BM_FrameWithActionsAndTimers(benchmark::State& state) {
  zx::Director& d = zx::Director::getInstance();
  // The director is a single instance shared by the benchmarks here, so each one resets it before
  // building its scene and again once timing ends.
  d.reset();
  auto scene = zx::Scene::create();
  d.runWithScene(scene);
  const int n = int(state.range(0));
  for (int i = 0; i < n; ++i) {
    auto node = zx::Node::create();
    // The z order cycles through 0 to 6, so node 7 arrives with 0 after node 6 had 6: insertion
    // order is not draw order.
    scene->addChild(node, i % 7);
    // Repeating forever keeps the load the same however many iterations run; one cycle lasts 0.75
    // s, or 45 frames.
    node->runAction(zx::RepeatForever::create(
        zx::Sequence::create(zx::MoveBy::create(0.5f, zx::Vec2(10, 0)), zx::RotateBy::create(0.25f, 30))));
    node->schedule([](float) {}, "tick");
  }
  for (auto _ : state) d.drawFrame(1.0f / 60.0f, false);
  // Counting n items per frame makes the reported rate one of nodes, comparable between 100 and
  // 1000.
  state.SetItemsProcessed(state.iterations() * n);
  d.reset();
}
BENCHMARK(BM_FrameWithActionsAndTimers)->Arg(100)->Arg(1000);

void BM_TouchDispatch(benchmark::State& state) {
  zx::Director& d = zx::Director::getInstance();
  d.reset();
  auto scene = zx::Scene::create();
  d.runWithScene(scene);
  for (int i = 0; i < int(state.range(0)); ++i) scene->addChild(zx::Node::create(), i % 5);
  for (int layer = 0; layer < 4; ++layer) {
    auto l = zx::TouchListener::create();
    l->began = [](zx::Touch&) { return true; };
    auto owner = zx::Node::create();
    // The owners sit at z 0, 20, 40 and 60, among and above the plain nodes at 0 to 4.
    scene->addChild(owner, 20 * layer);
    d.getEventDispatcher().addTouchListener(l, owner.get());
  }
  for (auto _ : state) {
    d.getEventDispatcher().touchBegan(0, zx::Vec2(10, 10));
    // Ending the same touch id lets the next iteration begin it anew.
    d.getEventDispatcher().touchEnded(0, zx::Vec2(10, 10));
  }
  d.reset();
}
BENCHMARK(BM_TouchDispatch)->Arg(300);

}  // namespace

BENCHMARK_MAIN();
