// One seeded 4000 m run of the real play scene at 1920x1080 (class 1), flown
// by the autopilot as a player would fly it (keys through the input queue,
// no forced physics), drawn every frame into a counting device, and what a
// player would feel of it: per level the cost of the update alone and of update plus draw
// submission (median, p99, max), the five worst frames with what they did,
// heap allocations per frame (every kind: malloc, calloc, realloc, new),
// draw calls and texture switches per frame.
//
//   bench_flight_run [--software] [--ghost] [goal metres] [seed]
//
// --ghost races a kept best run (a path ahead of the copter at its height):
// its figures beside those without show what the ghost costs a frame.
//
// The autopilot decides between frames, outside the timed frame; its own cost
// is printed apart. A run that crashes ends the bench there (the seed is one
// the autopilot flies to the goal).
//
// --software draws with the software renderer of headless runs (and machines
// without a GPU) instead of a device that draws nothing: its frames per
// second are the figure there.
//
// The physics floor: every 60th frame the world's live (enabled) bodies are
// copied into a bare Box2D world of the same gravity, with no listener and
// nothing else, which is stepped as the game steps its own; the game's
// update is printed against that bare step, as a ratio.
//
// Goals (the figures a run must meet): no frame above 4 ms, no allocation in
// a frame of flight that builds no pattern (the frame that reaches the goal
// starts the ending and is counted apart), draw calls at most 8 median and
// 10 at most, submission at most 4 us median, the update at most 1.2 times
// the bare step of the same live bodies (medians).
#include <box2d/box2d.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/BestRuns.h"
#include "app/ProfileKeys.h"
#include "app/ResolutionClass.h"
#include "autopilot/Autopilot.h"
#include "bench/AllocationStacks.h"
#include "bench/BenchSetup.h"
#include "bench/Percentile.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Log.h"
#include "engine/NullRenderDevice.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrame.h"
#include "flight/GameController.h"
#include "flight/GameLayer.h"
#include "obstacles/ObstacleController.h"
#include "obstacles/ObstaclePattern.h"
#include "overlays/ParentScene.h"
#include "tests/support/HeapCounter.h"

namespace {

using bench::percentile;

using Clock = std::chrono::steady_clock;

// ZX_TRACE_ALLOCS=FIRST-LAST prints a stack for every allocation made in
// those frames of flight; ZX_TRACE_ALLOCS=idle for every allocation in a
// frame that built no pattern (the ones the goal forbids).
using bench::AllocationStacks;

// Processor time of the calling thread: unlike the wall clock it leaves out
// the time the thread waited for a core on a busy machine.
double threadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double us(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::micro>(b - a).count();
}

// Counts what the frame submits and hands it on to the device that draws
// (one that draws nothing, or the software renderer); notes when drawing
// begins, so a frame's update and its submission are timed apart.
class CountingDevice : public zx::RenderDevice {
 public:
  explicit CountingDevice(zx::RenderDevice& inner) : inner_(inner) { zx::registerRenderDevice(this); }
  ~CountingDevice() override { zx::unregisterRenderDevice(this); }
  uint32_t createTexture(const zx::Image& image) override {
    ++texturesCreated;
    return inner_.createTexture(image);
  }
  void destroyTexture(uint32_t handle) override { inner_.destroyTexture(handle); }
  void clear(zx::Color4B c) override {
    drawStart = Clock::now();
    frameDraws = 0;
    frameSwitches = 0;
    current = ~0u;
    inner_.clear(c);
  }
  void submit(uint32_t texture, const zx::Vertex* v, int count) override {
    ++frameDraws;
    if (texture != current) ++frameSwitches;
    current = texture;
    inner_.submit(texture, v, count);
  }
  void present() override { inner_.present(); }
  bool readPixels(zx::Image& out) override { return inner_.readPixels(out); }
  int pixelWidth() const override { return inner_.pixelWidth(); }
  int pixelHeight() const override { return inner_.pixelHeight(); }

  Clock::time_point drawStart;
  int frameDraws = 0, frameSwitches = 0, texturesCreated = 0;
  uint32_t current = ~0u;

 private:
  zx::RenderDevice& inner_;
};

// Box2D's step of a world holding copies of `live`'s enabled bodies (their
// fixtures, transforms, velocities and mass), median of a few steps after
// one that finds the contacts (microseconds); `bodies` gets how many.
double bareStepUs(const b2World& live, int& bodies) {
  b2World bare(live.GetGravity());
  bare.SetAllowSleeping(live.GetAllowSleeping());
  bare.SetContinuousPhysics(live.GetContinuousPhysics());
  bodies = 0;
  for (const b2Body* b = live.GetBodyList(); b; b = b->GetNext()) {
    if (!b->IsEnabled()) continue;
    b2BodyDef def;
    def.type = b->GetType();
    def.position = b->GetPosition();
    def.angle = b->GetAngle();
    def.linearVelocity = b->GetLinearVelocity();
    def.angularVelocity = b->GetAngularVelocity();
    def.linearDamping = b->GetLinearDamping();
    def.angularDamping = b->GetAngularDamping();
    def.allowSleep = b->IsSleepingAllowed();
    def.awake = b->IsAwake();
    def.fixedRotation = b->IsFixedRotation();
    def.bullet = b->IsBullet();
    def.gravityScale = b->GetGravityScale();
    b2Body* copy = bare.CreateBody(&def);
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
      b2FixtureDef fd;
      fd.shape = f->GetShape();  // copied by Box2D
      fd.density = f->GetDensity();
      fd.friction = f->GetFriction();
      fd.restitution = f->GetRestitution();
      fd.isSensor = f->IsSensor();
      fd.filter = f->GetFilterData();
      copy->CreateFixture(&fd);
    }
    if (def.type == b2_dynamicBody) {
      b2MassData mass;
      b->GetMassData(&mass);
      copy->SetMassData(&mass);
    }
    ++bodies;
  }
  const float dt = 1.0f / 60;
  bare.Step(dt, 8, 3);
  std::vector<double> t;
  for (int i = 0; i < 9; ++i) {
    const auto t0 = Clock::now();
    bare.Step(dt, 8, 3);
    t.push_back(us(t0, Clock::now()));
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

struct Frame {
  long index = 0;
  int metres = 0;
  int level = 0;
  double updateUs = 0, totalUs = 0;
  double cpuUs = 0;  // this thread's processor time for the whole frame
  long allocs = 0;
  int draws = 0, switches = 0, texturesMade = 0, writes = 0;
  bool built = false;
  bool ending = false;  // the goal was reached: the ending's strobe and writes begin
};

// What a slot holds, to notice the frames in which a pattern is built.
struct SlotSig {
  int selected;
  const BaseRock* last;
  bool operator!=(const SlotSig& o) const { return selected != o.selected || last != o.last; }
};

void signature(const ObstacleController& oc, std::vector<SlotSig>& out) {
  out.clear();
  for (int lane = 0; lane < 3; ++lane)
    for (const ObstaclePattern& p : oc.lanes[lane].slots) out.push_back({p.selected, p.lastRock});
}

std::string describe(const Frame& f, const std::vector<std::string>& levels) {
  char buf[256];
  std::snprintf(
      buf, sizeof buf,
      "frame %6ld at %4d m (%s): %7.1fus update %7.1fus total (%7.1fus processor), %ld allocs, %d draws%s",
      f.index, f.metres, levels[size_t(f.level)].c_str(), f.updateUs, f.totalUs, f.cpuUs, f.allocs, f.draws,
      f.built ? ", built a pattern" : (f.ending ? ", began the ending" : ""));
  std::string s = buf;
  if (f.texturesMade) s += ", made " + std::to_string(f.texturesMade) + " texture(s)";
  if (f.writes) s += ", " + std::to_string(f.writes) + " profile write(s)";
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool software = std::find(args.begin(), args.end(), "--software") != args.end();
  args.erase(std::remove(args.begin(), args.end(), "--software"), args.end());
  const bool ghost = std::find(args.begin(), args.end(), "--ghost") != args.end();
  args.erase(std::remove(args.begin(), args.end(), "--ghost"), args.end());
  const int goalMetres = args.size() > 0 ? std::max(200, std::atoi(args[0].c_str())) : 4000;
  const uint32_t seed = args.size() > 1 ? uint32_t(std::strtoul(args[1].c_str(), nullptr, 10)) : 20261223u;
  long logLines = 0;
  bench::quietLog(logLines);
  zx::seedRandom(seed);

  bench::freshProfile("zx-bench-flight");
  zx::SettingsStore& store = zx::SettingsStore::getInstance();
  // Sound and music stay on, as a new profile has them (the device is silent).

  zx::NullRenderDevice nullDevice(1920, 1080);
  zx::HeadlessPlatform platform;
  if (software && !platform.init(1920, 1080)) {
    std::fprintf(stderr, "no software renderer\n");
    return 1;
  }
  CountingDevice device(software ? platform.renderDevice() : nullDevice);
  zx::Renderer renderer(&device);
  auto& d = zx::Director::getInstance();
  d.setRenderer(&renderer);
  bench::screen(1920, 1080);
  if (ghost) {
    // A kept run a little above the copter's path, as far as the goal:
    // the ghost is on screen the whole run.
    Replay best;
    best.content = replayContentId();
    best.distance = goalMetres;
    best.screenWidth = 1920;
    best.screenHeight = 1080;
    best.visibleWidth = 2560;
    best.visibleHeight = 1440;
    for (int i = 0; i < 20000; ++i) {
      best.trackX.push_back(300 + i * 66);  // centimetres: 10 m/s, a point every four steps
      best.trackY.push_back(700);
      best.trackA.push_back(0);
    }
    bestruns::offer(best);
  }

  d.runWithScene(ParentScene::createRunScene());
  d.drawFrame(1.0f / 60, true);  // the scene enters
  GameLayer* game = bench::findGameLayer(d.getRunningScene());
  if (!game) {
    std::fprintf(stderr, "no play field in the scene\n");
    return 1;
  }
  const float dt = 1.0f / 60;
  int flyIn = 0;
  while (!game->isUpdateScheduled() && flyIn < 600) d.drawFrame(dt, true), ++flyIn;
  if (!game->gameController || !game->isUpdateScheduled()) {
    std::fprintf(stderr, "the run did not start\n");
    return 1;
  }
  // Profile writes are counted as they happen; the record of written keys
  // is dropped after each frame as the game's own frame hook does.
  int writes = 0;
  store.setWriteHook([&writes](const std::string&) { ++writes; });
  store.clearWrittenKeys();

  GameController& rules = *game->gameController;
  autopilot::Autopilot pilot;
  std::vector<double> pilotUs;
  long pilotAllocs = 0;
  std::vector<SlotSig> sig, now;
  signature(*game->obstacleController, sig);
  std::vector<std::string> levels;
  std::vector<Frame> frames;
  frames.reserve(40000);
  pilotUs.reserve(40000);
  std::vector<double> worldStepUs, bareUs, liveBodies, worldBodies;
  worldStepUs.reserve(40000);
  bareUs.reserve(1000);
  liveBodies.reserve(1000);
  worldBodies.reserve(1000);
  long index = 0, traceFirst = 0, traceLast = -1;
  bool traceIdle = false;
  if (const char* range = std::getenv("ZX_TRACE_ALLOCS")) {
    traceIdle = std::string(range) == "idle";
    std::sscanf(range, "%ld-%ld", &traceFirst, &traceLast);
    AllocationStacks::prepare();
  }
  bool crashed = false;
  while (rules.distance < goalMetres && game->isUpdateScheduled()) {
    // The autopilot looks at the last frame and queues its keys for the next.
    const long pilotBefore = heapAllocations();
    const auto p0 = Clock::now();
    pilot.tick();
    pilotUs.push_back(us(p0, Clock::now()));
    pilotAllocs += heapAllocations() - pilotBefore;
    const std::string level = rules.levelName;
    const int texturesBefore = device.texturesCreated;
    const long allocsBefore = heapAllocations();
    const double c0 = threadCpuUs();
    const auto t0 = Clock::now();
    const bool inRange = index + 1 >= traceFirst && index + 1 <= traceLast;
    writes = 0;
    if (inRange || traceIdle) AllocationStacks::watch();
    d.drawFrame(dt, true);
    AllocationStacks::stop();
    const auto t1 = Clock::now();
    const double c1 = threadCpuUs();
    Frame f;
    f.allocs = heapAllocations() - allocsBefore;
    f.index = ++index;
    f.updateUs = us(t0, device.drawStart);
    f.totalUs = us(t0, t1);
    f.cpuUs = c1 - c0;
    f.draws = device.frameDraws;
    f.switches = device.frameSwitches;
    f.texturesMade = device.texturesCreated - texturesBefore;
    f.writes = writes;
    store.clearWrittenKeys();
    f.metres = rules.distance;
    signature(*game->obstacleController, now);
    for (size_t i = 0; i < now.size(); ++i) f.built = f.built || (now[i] != sig[i]);
    std::swap(sig, now);
    auto it = std::find(levels.begin(), levels.end(), level);
    f.level = int(it - levels.begin());
    if (it == levels.end()) levels.push_back(level);
    f.ending = rules.goalReached;
    frames.push_back(f);
    worldStepUs.push_back(double(game->physicsWorld->GetProfile().step) * 1000.0);
    if (f.index % 60 == 0 && !f.ending) {
      int live = 0;
      bareUs.push_back(bareStepUs(*game->physicsWorld, live));
      liveBodies.push_back(live);
      worldBodies.push_back(game->physicsWorld->GetBodyCount());
    }
    if (inRange || (traceIdle && !f.built && !f.ending)) AllocationStacks::print(f.index);
    if (game->currentPhase() == "runend") {
      crashed = true;
      break;
    }
  }

  std::printf(
      "flight_run: seed %u, %ld frames at 1/60 s, 1920x1080 (class 1), flown by the autopilot to %d m%s "
      "(%s)\n",
      seed, index, rules.distance, ghost ? ", racing a ghost" : "",
      crashed ? "CRASHED: choose a seed the autopilot flies to the goal"
              : (rules.goalReached ? "goal reached, the ending begins" : "alive"));
  std::printf(
      "every frame of flight is timed and its allocations counted, from the first after the fly-in\n\n");
  std::printf("%-10s %6s | %28s | %28s | %11s | %9s\n", "", "", "update (us)", "update + submission (us)",
              "allocs/frame", "draws");
  std::printf("%-10s %6s | %8s %8s %10s | %8s %8s %10s | %5s %5s | %4s %4s\n", "level", "frames", "p50",
              "p99", "max", "p50", "p99", "max", "idle", "build", "p50", "max");
  auto row = [&](const char* name, auto pick) {
    std::vector<double> up, tot, draws;
    long idleAllocs = 0, idleFrames = 0, buildAllocs = 0, buildFrames = 0;
    for (const Frame& f : frames) {
      if (!pick(f)) continue;
      up.push_back(f.updateUs);
      tot.push_back(f.totalUs);
      draws.push_back(f.draws);
      if (f.ending) continue;
      (f.built ? buildAllocs : idleAllocs) += f.allocs;
      ++(f.built ? buildFrames : idleFrames);
    }
    if (up.empty()) return;
    std::printf("%-10s %6zu | %8.1f %8.1f %10.1f | %8.1f %8.1f %10.1f | %5.2f %5.0f | %4.0f %4.0f\n", name,
                up.size(), percentile(up, 0.5), percentile(up, 0.99), percentile(up, 1), percentile(tot, 0.5),
                percentile(tot, 0.99), percentile(tot, 1),
                idleFrames ? double(idleAllocs) / double(idleFrames) : 0.0,
                buildFrames ? double(buildAllocs) / double(buildFrames) : 0.0, percentile(draws, 0.5),
                percentile(draws, 1));
  };
  for (size_t l = 0; l < levels.size(); ++l)
    row(levels[l].c_str(), [l](const Frame& f) { return f.level == int(l); });
  row("all", [](const Frame&) { return true; });

  long idleFrames = 0, idleWithAllocs = 0, idleAllocs = 0, buildAllocs = 0, buildFrames = 0, endingAllocs = 0;
  std::vector<double> draws, switches;
  for (const Frame& f : frames) {
    draws.push_back(f.draws);
    switches.push_back(f.switches);
    if (f.built) buildAllocs += f.allocs, ++buildFrames;
    if (f.ending) endingAllocs += f.allocs;
    if (f.built || f.ending) continue;
    ++idleFrames;
    idleAllocs += f.allocs;
    idleWithAllocs += f.allocs > 0;
  }
  std::printf(
      "\nallocations (malloc + calloc + realloc + aligned + new) in %ld frames that built no pattern: %ld "
      "in all, %ld frames with any\n",
      idleFrames, idleAllocs, idleWithAllocs);
  std::printf(
      "allocations in the %ld frames that built a pattern: %ld; in the frame that began the ending: %ld\n",
      buildFrames, buildAllocs, endingAllocs);
  std::printf("autopilot between frames: median %.1f us, p99 %.1f us, max %.1f us, %ld allocations\n",
              percentile(pilotUs, 0.5), percentile(pilotUs, 0.99), percentile(pilotUs, 1), pilotAllocs);
  std::printf(
      "draw calls per frame: median %.0f, max %.0f; texture switches per frame: median %.0f, max %.0f\n",
      percentile(draws, 0.5), percentile(draws, 1), percentile(switches, 0.5), percentile(switches, 1));

  auto worstBy = [&](const char* title, double Frame::*key) {
    std::vector<const Frame*> worst;
    for (const Frame& f : frames) worst.push_back(&f);
    const size_t n = std::min<size_t>(5, worst.size());
    std::partial_sort(worst.begin(), worst.begin() + long(n), worst.end(),
                      [key](const Frame* a, const Frame* b) { return a->*key > b->*key; });
    std::printf("\nworst five frames by %s:\n", title);
    for (size_t i = 0; i < n; ++i) std::printf("  %s\n", describe(*worst[i], levels).c_str());
    return n ? worst[0]->*key : 0.0;
  };
  const double maxTotal = worstBy("wall-clock time (update + submission)", &Frame::totalUs);
  const double maxCpu = worstBy("processor time (leaves out waiting for a core)", &Frame::cpuUs);

  std::vector<double> updates, submissions;
  for (const Frame& f : frames) {
    updates.push_back(f.updateUs);
    submissions.push_back(f.totalUs - f.updateUs);
  }
  const double update50 = percentile(updates, 0.5), submission50 = percentile(submissions, 0.5);
  const double bare50 = percentile(bareUs, 0.5);
  const double ratio = bare50 > 0 ? update50 / bare50 : 0;
  std::printf(
      "\nphysics: the world's own step p50 %.1f us (its profile, 1 us resolution) with %.0f bodies in it "
      "(median); a bare Box2D step of its %.0f live bodies p50 %.1f us (%zu samples, every 60th frame)\n",
      percentile(worldStepUs, 0.5), percentile(worldBodies, 0.5), percentile(liveBodies, 0.5), bare50,
      bareUs.size());
  std::printf("update p50 %.1f us = %.2fx the bare step; submission p50 %.1f us\n", update50, ratio,
              submission50);

  std::printf(
      "\ngoals: worst frame %.2f ms wall, %.2f ms processor (<= 4: %s), allocations in idle frames %ld (0: "
      "%s), "
      "draw calls median %.0f (<= 8: %s) max %.0f (<= 10: %s), submission p50 %.1f us (<= 4: %s), "
      "update %.2fx a bare step (<= 1.2: %s)\n",
      maxTotal / 1000, maxCpu / 1000, maxCpu <= 4000 ? "met" : "MISSED", idleAllocs,
      idleAllocs == 0 ? "met" : "MISSED", percentile(draws, 0.5),
      percentile(draws, 0.5) <= 8 ? "met" : "MISSED", percentile(draws, 1),
      percentile(draws, 1) <= 10 ? "met" : "MISSED", submission50, submission50 <= 4 ? "met" : "MISSED",
      ratio, ratio > 0 && ratio <= 1.2 ? "met" : "MISSED");
  std::fflush(stdout);
  // The scene and its pools go with the process.
  std::_Exit(0);
}
