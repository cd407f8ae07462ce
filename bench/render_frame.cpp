// Drawing costs: the batching front end alone (null device), a full frame
// on the software renderer used by headless screenshots, and rebuilding a
// HUD-sized label texture. Counters report draw calls per frame.
#include <benchmark/benchmark.h>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Label.h"
#include "engine/NullRenderDevice.h"
#include "engine/Scene.h"
#include "engine/SdlRenderDevice.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace {

// n sprites from one sheet spread over a 1280x720 canvas, plus a label.
// Turned sprites (any angle) cost the software renderer a rotation each;
// upright ones (most of a play frame) are plain rectangle copies.
zx::Ptr<zx::Scene> busyScene(int n, bool turned = true) {
  zx::FileUtils::getInstance().setAssetRoot(ZX_ASSET_DIR);
  zx::FileUtils::getInstance().setSearchPaths({"secondRes"});
  zx::SpriteFrameCache::getInstance().addSpriteFramesWithFile("obsheet.plist");
  auto names = zx::SpriteFrameCache::getInstance().frameNames();
  auto scene = zx::Scene::create();
  for (int i = 0; i < n && !names.empty(); ++i) {
    auto s = zx::Sprite::createWithSpriteFrameName(names[size_t(i) % names.size()]);
    s->setPosition(zx::Vec2(float((i * 37) % 1280), float((i * 53) % 720)));
    if (turned) s->setRotation(float(i % 360));
    scene->addChild(s);
  }
  auto label = zx::Label::createWithTTF("1234 m", "fonts/SimpleText.ttf", 40);
  label->setPosition(zx::Vec2(640, 680));
  scene->addChild(label, 10);
  return scene;
}

void setUp(zx::Renderer& renderer, zx::Ptr<zx::Scene>& scene, int n, bool turned = true) {
  zx::Director& d = zx::Director::getInstance();
  d.reset();
  d.setRenderer(&renderer);
  d.setFrameSize(1280, 720);
  d.setDesignResolutionSize(1280, 720, zx::ResolutionPolicy::NO_BORDER);
  scene = busyScene(n, turned);
  d.runWithScene(scene);
}

void tearDown() {
  zx::Director::getInstance().reset();
  zx::SpriteFrameCache::getInstance().removeAll();
  zx::TextureCache::getInstance().removeAll();
}

void BM_BatchFrontEnd(benchmark::State& state) {
  zx::NullRenderDevice device(1280, 720);
  zx::Renderer renderer(&device);
  zx::Ptr<zx::Scene> scene;
  setUp(renderer, scene, int(state.range(0)));
  for (auto _ : state) zx::Director::getInstance().drawFrame(1.0f / 60.0f, true);
  state.counters["drawCalls"] = renderer.drawCallsLastFrame();
  state.SetItemsProcessed(state.iterations() * state.range(0));
  scene.reset();
  tearDown();
}
BENCHMARK(BM_BatchFrontEnd)->Arg(100)->Arg(1000);

void BM_SoftwareFrame(benchmark::State& state) {
  zx::HeadlessPlatform platform;
  if (!platform.init(1280, 720)) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  if (auto* device = dynamic_cast<zx::SdlRenderDevice*>(&platform.renderDevice()))
    device->useFastPaths(state.range(2) != 0);
  zx::Renderer renderer(&platform.renderDevice());
  zx::Ptr<zx::Scene> scene;
  setUp(renderer, scene, int(state.range(0)), state.range(1) != 0);
  for (auto _ : state) zx::Director::getInstance().drawFrame(1.0f / 60.0f, true);
  state.counters["drawCalls"] = renderer.drawCallsLastFrame();
  scene.reset();
  tearDown();
}
// Args: sprites, turned (1) or upright (0), the device's fast paths on (1)
// or the renderer's general path only (0).
BENCHMARK(BM_SoftwareFrame)
    ->Args({100, 1, 1})
    ->Args({100, 0, 1})
    ->Args({100, 0, 0})
    ->Unit(benchmark::kMillisecond);

void BM_LabelRebuild(benchmark::State& state) {
  zx::NullRenderDevice device(1920, 1080);
  zx::Renderer renderer(&device);
  zx::Director& d = zx::Director::getInstance();
  d.reset();
  d.setRenderer(&renderer);
  d.setFrameSize(1920, 1080);
  d.setDesignResolutionSize(2560, 1440, zx::ResolutionPolicy::NO_BORDER);
  zx::FileUtils::getInstance().setAssetRoot(ZX_ASSET_DIR);
  auto label = zx::Label::createWithTTF("0 m", "fonts/SimpleText.ttf", 72);
  if (state.range(0)) label->enableOutline(zx::Color4B(0, 0, 0, 255), 4);
  int n = 0;
  for (auto _ : state) {
    label->setString(std::to_string(n++) + " m");
    benchmark::DoNotOptimize(label->getContentSize());
  }
  d.reset();
}
BENCHMARK(BM_LabelRebuild)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
