// The software renderer's fill in the real scenes, every frame drawn, as
// headless screenshots, the offscreen window and the browser without WebGL
// draw them: the story intro, a run that falls to a crash and its results
// panel, the menu and its screens. Each frame's fill (clear, submissions
// and present on the device) is timed in the main thread's CPU time, which
// a loaded machine does not stretch, and also on the wall clock. --general
// turns the device's fast paths off, to compare both in one binary.
//
//   bench_scene_fill [--size WxH] [--general] [--scene NAME]
//
// Goal: no frame's fill over 16.7 ms.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "bench/BenchSetup.h"
#include "bench/Percentile.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Random.h"
#include "engine/SdlRenderDevice.h"
#include "engine/SoftwareCopyCache.h"
#include "engine/Texture.h"

namespace {

using bench::percentile;

double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

double wallMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Times what the device itself does.
class FillClock : public zx::RenderDevice {
 public:
  explicit FillClock(zx::RenderDevice& inner) : inner_(inner) { zx::registerRenderDevice(this); }
  ~FillClock() override { zx::unregisterRenderDevice(this); }
  uint32_t createTexture(const zx::Image& image) override { return inner_.createTexture(image); }
  void destroyTexture(uint32_t handle) override { inner_.destroyTexture(handle); }
  void clear(zx::Color4B c) override {
    timed([&] { inner_.clear(c); });
  }
  void submit(uint32_t texture, const zx::Vertex* v, int count) override {
    timed([&] { inner_.submit(texture, v, count); });
  }
  void present() override {
    timed([&] { inner_.present(); });
  }
  bool readPixels(zx::Image& out) override { return inner_.readPixels(out); }
  int pixelWidth() const override { return inner_.pixelWidth(); }
  int pixelHeight() const override { return inner_.pixelHeight(); }
  double cpuMs = 0, wall = 0;

 private:
  template <class F>
  void timed(F f) {
    const double c = threadMs(), w = wallMs();
    f();
    cpuMs += threadMs() - c;
    wall += wallMs() - w;
  }
  zx::RenderDevice& inner_;
};

struct SceneRun {
  const char* name;   // the --start name
  int frames;         // how long it is watched
  const char* about;  // what the frames show
};
const SceneRun kScenes[] = {
    {"play", 720, "the story intro (fly-in, title, dusk)"},
    {"run", 900, "a run falling to a crash, then the results panel"},
    {"menu", 240, "the main menu"},
    {"store", 240, "the store"},
    {"settings", 240, "the settings"},
    {"stats", 240, "the stats"},
    {"credits", 240, "the credits"},
};

}  // namespace

int main(int argc, char** argv) {
  int width = 1920, height = 1080;
  bool general = false;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--size" && i + 1 < argc && std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2) {
      ++i;
    } else if (a == "--general") {
      general = true;
    } else if (a == "--scene" && i + 1 < argc) {
      only = argv[++i];
    } else {
      std::fprintf(stderr, "usage: bench_scene_fill [--size WxH] [--general] [--scene NAME]\n");
      return 2;
    }
  }
  long logLines = 0;
  bench::quietLog(logLines);
  std::printf("scene_fill: software renderer at %dx%d, %s; ms per frame (thread CPU time; wall max beside)\n",
              width, height, general ? "general path only" : "with its fast paths");
  std::printf("%-9s %6s | %7s %7s %7s %5s | %8s | %5s %5s %8s | %s\n", "scene", "frames", "p50", "p99", "max",
              "at", "wall max", "made", "kept", "kept MB", "what");
  double worst = 0;
  for (const SceneRun& run : kScenes) {
    if (!only.empty() && only != run.name) continue;
    zx::seedRandom(4);
    bench::freshProfile("zx-bench-scene-fill");
    zx::HeadlessPlatform platform;
    if (!platform.init(width, height)) {
      std::fprintf(stderr, "no software renderer\n");
      return 1;
    }
    auto* device = dynamic_cast<zx::SdlRenderDevice*>(&platform.renderDevice());
    if (device) device->useFastPaths(!general);
    FillClock clock(platform.renderDevice());
    zx::Renderer renderer(&clock);
    auto& d = zx::Director::getInstance();
    d.setRenderer(&renderer);
    d.setFrameSize(float(width), float(height));
    zx::FileUtils::getInstance().setAssetRoot(ZX_ASSET_DIR);
    AppDelegate app(run.name);
    if (!app.applicationDidFinishLaunching()) {
      std::fprintf(stderr, "scene %s did not start\n", run.name);
      return 1;
    }
    std::vector<double> cpu;
    double wallWorst = 0;
    for (int f = 0; f < run.frames; ++f) {
      clock.cpuMs = clock.wall = 0;
      d.drawFrame(1.0f / 60, true);
      cpu.push_back(clock.cpuMs);
      wallWorst = std::max(wallWorst, clock.wall);
    }
    const zx::SoftwareCopyCache* cache = device ? device->copyCache() : nullptr;
    const long at = long(std::max_element(cpu.begin(), cpu.end()) - cpu.begin()) + 1;
    std::printf("%-9s %6d | %7.2f %7.2f %7.2f %5ld | %8.2f | %5lld %5zu %8.1f | %s\n", run.name, run.frames,
                percentile(cpu, 0.5), percentile(cpu, 0.99), percentile(cpu, 1), at, wallWorst,
                cache ? (long long)cache->copiesMade() : 0LL, cache ? cache->copiesKept() : 0,
                cache ? double(cache->bytesKept()) / (1 << 20) : 0.0, run.about);
    worst = std::max(worst, percentile(cpu, 1));
    d.reset();
    zx::SpriteFrameCache::getInstance().removeAll();
    zx::TextureCache::getInstance().removeAll();
    d.setRenderer(nullptr);
  }
  std::printf("goals: fill worst %.2f ms (<= 16.7: %s)\n", worst, worst <= 16.7 ? "met" : "MISSED");
  std::fflush(stdout);
  // The profile store and the scenes' pools go with the process.
  std::_Exit(0);
}
