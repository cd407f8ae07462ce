// Frame pacing in a window: the game's own frame loop on the real clock,
// a seeded run flown by the autopilot, and the interval between one shown
// frame and the next (taken as each present returns), beside the interval
// between the starts of the frames' steps (taken in a frame hook) and the
// time a frame's work takes. Needs a display; on a machine without one run it under a virtual
// server: xvfb-run -s "-screen 0 1920x1080x24" bench_frame_pacing
//
//   bench_frame_pacing [seconds] [WxH]   (default 20 s at 1280x720)
//
// Goal: intervals within 0.5 ms of 1/60 s, p99 at most 17.2 ms.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/AppDelegate.h"
#include "app/ProfileKeys.h"
#include "autopilot/Autopilot.h"
#include "bench/Percentile.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/SettingsStore.h"

namespace {

using bench::percentile;

using Clock = std::chrono::steady_clock;

// Hands everything on to the window's device and notes when each present
// returns: the moment a frame is shown.
class PresentClock : public zx::RenderDevice {
 public:
  explicit PresentClock(zx::RenderDevice& inner) : inner_(inner) {}
  uint32_t createTexture(const zx::Image& image) override { return inner_.createTexture(image); }
  void destroyTexture(uint32_t handle) override { inner_.destroyTexture(handle); }
  void clear(zx::Color4B c) override { inner_.clear(c); }
  void submit(uint32_t texture, const zx::Vertex* v, int count) override { inner_.submit(texture, v, count); }
  void present() override {
    inner_.present();
    shown.push_back(Clock::now());
  }
  bool readPixels(zx::Image& out) override { return inner_.readPixels(out); }
  int pixelWidth() const override { return inner_.pixelWidth(); }
  int pixelHeight() const override { return inner_.pixelHeight(); }
  std::vector<Clock::time_point> shown;

 private:
  zx::RenderDevice& inner_;
};

std::vector<double> intervalsMs(const std::vector<Clock::time_point>& t, size_t skip) {
  std::vector<double> out;
  for (size_t i = skip + 1; i < t.size(); ++i)
    out.push_back(std::chrono::duration<double, std::milli>(t[i] - t[i - 1]).count());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 20;
  zx::AppOptions options;
  if (argc > 2 && std::sscanf(argv[2], "%dx%d", &options.width, &options.height) != 2) {
    std::fprintf(stderr, "usage: bench_frame_pacing [seconds] [WxH]\n");
    return 2;
  }
  options.headless = false;
  options.frames = int64_t(seconds) * 60;
  zx::setLogSink([](const std::string& line) { std::fprintf(stderr, "log: %s\n", line.c_str()); });
  zx::seedRandom(3);
  const std::string dir = std::filesystem::temp_directory_path() / "zx-bench-pacing";
  std::filesystem::create_directories(dir);
  std::filesystem::remove(dir + "/profile.db");
  zx::SettingsStore::getInstance().open(dir + "/profile.db");
  profile::set(profile::TUTORIALCOMPLETED, true);
  zx::FileUtils::getInstance().setAssetRoot(ZX_ASSET_DIR);

  autopilot::Autopilot pilot;
  pilot.install();
  std::vector<Clock::time_point> ticks;
  ticks.reserve(size_t(options.frames) + 1);
  std::unique_ptr<PresentClock> clock;
  std::unique_ptr<zx::Renderer> renderer;
  zx::Director& d = zx::Director::getInstance();
  d.addFrameHook([&](uint64_t) {
    ticks.push_back(Clock::now());
    if (clock) return;
    // From the first frame on the frames are drawn through the clock.
    zx::Renderer* windowRenderer = d.getRenderer();
    clock = std::make_unique<PresentClock>(*windowRenderer->device());
    clock->shown.reserve(ticks.capacity());
    renderer = std::make_unique<zx::Renderer>(clock.get());
    d.setRenderer(renderer.get());
  });

  AppDelegate app("run");
  if (zx::Application::getInstance().run(app, options) != 0) {
    std::fprintf(stderr, "no window: run it under a display (xvfb-run)\n");
    return 1;
  }
  // The first second is the scene's build and the fly-in's start: left out.
  const std::vector<double> intervals = intervalsMs(clock ? clock->shown : ticks, 60);
  const std::vector<double> steps = intervalsMs(ticks, 60);
  const double step = 1000.0 / 60;
  long outside = 0, over = 0, overGoal = 0;
  for (double v : intervals) {
    outside += std::abs(v - step) > 0.5;
    over += v > step;
    overGoal += v > 17.2;
  }
  const double p99 = percentile(intervals, 0.99);
  std::printf("frame_pacing: %zu intervals between shown frames at %dx%d (a step every %.2f ms)\n",
              intervals.size(), options.width, options.height, step);
  std::printf("interval ms: min %.3f, p1 %.3f, p50 %.3f, p99 %.3f, max %.3f\n", percentile(intervals, 0),
              percentile(intervals, 0.01), percentile(intervals, 0.5), p99, percentile(intervals, 1));
  std::printf("between the starts of the steps, ms: p1 %.3f, p50 %.3f, p99 %.3f\n", percentile(steps, 0.01),
              percentile(steps, 0.5), percentile(steps, 0.99));
  const double n = double(std::max<size_t>(1, intervals.size()));
  std::printf("over %.2f ms: %.1f %%; over 17.2 ms: %.1f %%; more than 0.5 ms off: %.1f %%\n", step,
              100.0 * double(over) / n, 100.0 * double(overGoal) / n, 100.0 * double(outside) / n);
  std::printf("goals: interval p99 %.2f ms (<= 17.2: %s)\n", p99, p99 <= 17.2 ? "met" : "MISSED");
  return 0;
}
