// A whole play-through of the real scenes, as a new player meets them, from
// the launch: the splash, the main menu, the practice flight, the story
// intro, a run that dives into the ground, the results panel, a continue, a
// second crash, a retry, a run the autopilot flies to the goal, the ending,
// the credits, the menu again, the store, the settings and the stats.
// Every frame is timed (update, and update plus draw submission into a
// device that draws nothing), its heap allocations (on the main thread and
// on any other) and draw calls counted; a second pass plays the same
// session again drawn by the software renderer and times its fill. Printed:
// a row per stage, the ten worst frames with what each did, and the goals.
//
//   bench_session [--size WxH] [--seed S] [--no-fill] [--unpaced]
//
// ZX_ALLOC_TRACE=N prints the call stacks of the first N allocations made on
// the main thread in frames that built no scene and no pattern (to stderr;
// resolve the addresses with addr2line).
//
// Off the two long flights (the practice and the run to the goal) frames
// follow the real clock, 1/60 s apart, as in a window: what loads in the
// background while a screen stands gets the time it gets in a game
// (--unpaced runs them back to back).
// Inputs come from the session's own script below, keyed to what is on
// screen (a button is tapped where it stands), so the session does not
// depend on how long a scene takes; the autopilot flies the practice and
// the run to the goal and is timed apart, outside the frame.
//
// Each frame is also timed on the main thread's CPU clock, which leaves out
// the moments another process had the core on a shared machine.
//
// Goals: no frame over 2 ms of update + submission; no allocation on the
// main thread in a frame that neither builds a scene nor a pattern; no
// frame of the software renderer's fill over 16.7 ms.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/AppDelegate.h"
#include "app/ProfileKeys.h"
#include "autopilot/Autopilot.h"
#include "autopilot/FindLayer.h"
#include "bench/AllocationStacks.h"
#include "bench/Percentile.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HeadlessPlatform.h"
#include "engine/Log.h"
#include "engine/NullRenderDevice.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/Transition.h"
#include "flight/GameLayer.h"
#include "menus/MainMenuScene.h"
#include "obstacles/ObstacleController.h"
#include "obstacles/ObstaclePattern.h"
#include "overlays/GameOverLayer.h"

namespace {

using bench::percentile;

using Clock = std::chrono::steady_clock;

double us(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::micro>(b - a).count();
}

// The main thread's own CPU time, in microseconds: on a shared machine a
// frame's wall time also counts the moments another process had the core.
double threadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// Counts what a frame submits, notes when drawing begins (so update and
// submission are timed apart) and times the device's own work (the fill,
// when the device is the software renderer).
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
    drawn = true;
    frameDraws = 0;
    const auto t = Clock::now();
    inner_.clear(c);
    fillUs += us(t, Clock::now());
  }
  void submit(uint32_t texture, const zx::Vertex* v, int count) override {
    ++frameDraws;
    const auto t = Clock::now();
    inner_.submit(texture, v, count);
    fillUs += us(t, Clock::now());
  }
  void present() override {
    const auto t = Clock::now();
    inner_.present();
    fillUs += us(t, Clock::now());
  }
  bool readPixels(zx::Image& out) override { return inner_.readPixels(out); }
  int pixelWidth() const override { return inner_.pixelWidth(); }
  int pixelHeight() const override { return inner_.pixelHeight(); }

  Clock::time_point drawStart;
  bool drawn = false;
  int frameDraws = 0, texturesCreated = 0;
  double fillUs = 0;

 private:
  zx::RenderDevice& inner_;
};

// The stages of the session, in order.
enum class Stage {
  SPLASH,
  MENU_TO_PLAY,
  PRACTICE,
  INTRO,
  FIRST_CRASH,
  PANEL_CONTINUE,
  SECOND_CRASH,
  PANEL_RETRY,
  RUN_TO_GOAL,
  ENDING,
  CREDITS,
  MENU_TO_STORE,
  STORE,
  MENU_TO_SETTINGS,
  SETTINGS,
  MENU_TO_STATS,
  STATS,
  MENU_END,
  DONE
};
constexpr const char* kStageNames[] = {"splash",  "menu",    "practice", "intro",   "crash 1",
                                       "panel",   "crash 2", "panel 2",  "to goal", "ending",
                                       "credits", "menu 2",  "store",    "menu 3",  "settings",
                                       "menu 4",  "stats",   "menu 5",   "done"};

struct Frame {
  long index = 0;
  Stage stage = Stage::SPLASH;
  std::string scene;  // the main layer's name (the incoming one during a transition)
  std::string phase;  // the play field's, when it is on screen
  std::string did;    // what the session did in it
  double updateUs = 0, totalUs = 0, fillUs = 0, pilotUs = -1;
  double cpuUs = 0;  // update + submission on the main thread's CPU clock
  long mainAllocs = 0, otherAllocs = 0;
  int draws = 0, textures = 0;
  bool sceneChanged = false, patternBuilt = false;
  bool paintingAhead = false;  // a new scene's text was still being painted
};

std::string sceneName(zx::Scene* scene) {
  if (!scene) return "";
  if (auto* t = dynamic_cast<zx::TransitionScene*>(scene);
      t && scene->getMainLayerName().empty() && t->incoming())
    return t->incoming()->getMainLayerName();
  return scene->getMainLayerName();
}

// The session's script: each frame it looks at the screen and queues the
// player's input for the next, moving from stage to stage.
class Session {
 public:
  explicit Session(autopilot::Autopilot& pilot) : pilot_(pilot) {}
  Stage stage = Stage::SPLASH;
  std::string did;  // what this frame's input was
  double pilotUs = -1;

  void step(long frame) {
    did.clear();
    pilotUs = -1;
    auto& d = zx::Director::getInstance();
    zx::Scene* scene = d.getRunningScene();
    const std::string name = sceneName(scene);
    if (name != lastScene_) sceneFrames_ = 0;
    lastScene_ = name;
    ++sceneFrames_;
    const bool transition = dynamic_cast<zx::TransitionScene*>(scene) != nullptr;
    GameLayer* field = transition ? nullptr : autopilot::findLayer<GameLayer>(scene, 3);
    const std::string phase = field ? field->currentPhase() : "";
    if (phase != lastPhase_) phaseFrames_ = 0;
    lastPhase_ = phase;
    ++phaseFrames_;
    (void)frame;
    switch (stage) {
      case Stage::SPLASH:
        if (name == "MainMenuScene" && !transition) advance(Stage::MENU_TO_PLAY);
        break;
      case Stage::MENU_TO_PLAY:
        if (name == "GameLayer") {
          advance(Stage::PRACTICE);
          break;
        }
        tapMenu(scene, MainMenuScene::PLAY, "play");
        break;
      case Stage::PRACTICE:
        if (field && phase == "intro") {
          advance(Stage::INTRO);
          break;
        }
        fly();
        break;
      case Stage::INTRO:
        if (phase == "flight") {
          advance(Stage::FIRST_CRASH);
          key(zx::KeyCode::DOWN_ARROW, true, "holds dive");
        }
        break;
      case Stage::FIRST_CRASH:
        if (phase == "runend") advance(Stage::PANEL_CONTINUE);
        break;
      case Stage::PANEL_CONTINUE:
        if (phase == "flight") {
          advance(Stage::SECOND_CRASH);
          key(zx::KeyCode::DOWN_ARROW, false, "lets go, holds dive");
          key(zx::KeyCode::DOWN_ARROW, true, "");
          break;
        }
        if (phaseFrames_ % kPanelWait == 0) tapPanel(scene, true);
        break;
      case Stage::SECOND_CRASH:
        if (phase == "runend") advance(Stage::PANEL_RETRY);
        break;
      case Stage::PANEL_RETRY:
        if (phase == "flyin" || phase == "flight") {
          advance(Stage::RUN_TO_GOAL);
          key(zx::KeyCode::DOWN_ARROW, false, "lets go");
          break;
        }
        if (phaseFrames_ % kPanelWait == 0) tapPanel(scene, false);
        break;
      case Stage::RUN_TO_GOAL:
        if (phase == "ending") {
          advance(Stage::ENDING);
          break;
        }
        if (phase == "runend" && phaseFrames_ == 1) ++retries;
        fly();
        break;
      case Stage::ENDING:
        if (name == "Credits") advance(Stage::CREDITS);
        break;
      case Stage::CREDITS:
        if (name == "MainMenuScene") {
          advance(Stage::MENU_TO_STORE);
          break;
        }
        if (sceneFrames_ == kReadFrames) back();
        break;
      case Stage::MENU_TO_STORE:
        if (name == "Store") advance(Stage::STORE);
        if (name == "MainMenuScene") tapMenu(scene, MainMenuScene::STORE, "store");
        break;
      case Stage::STORE:
        if (name == "MainMenuScene") advance(Stage::MENU_TO_SETTINGS);
        if (name == "Store" && !transition && sceneFrames_ == kReadFrames) back();
        break;
      case Stage::MENU_TO_SETTINGS:
        if (name == "Settings") advance(Stage::SETTINGS);
        if (name == "MainMenuScene") tapMenu(scene, MainMenuScene::SETTINGS, "settings");
        break;
      case Stage::SETTINGS:
        if (name == "MainMenuScene") advance(Stage::MENU_TO_STATS);
        if (name == "Settings" && !transition && sceneFrames_ == kReadFrames) back();
        break;
      case Stage::MENU_TO_STATS:
        if (name == "Stats") advance(Stage::STATS);
        if (name == "MainMenuScene") tapMenu(scene, MainMenuScene::STATS, "stats");
        break;
      case Stage::STATS:
        if (name == "MainMenuScene") advance(Stage::MENU_END);
        if (name == "Stats" && !transition && sceneFrames_ == kReadFrames) back();
        break;
      case Stage::MENU_END:
        if (sceneFrames_ >= kReadFrames) advance(Stage::DONE);
        break;
      case Stage::DONE:
        break;
    }
  }
  int retries = 0;

 private:
  static constexpr int kPanelWait = 150;  // frames the panel takes to drop in
  static constexpr int kReadFrames = 90;  // frames a player looks at a screen

  void advance(Stage s) {
    stage = s;
    phaseFrames_ = 0;
    sceneFrames_ = 0;
  }
  void fly() {
    const auto t = Clock::now();
    pilot_.tick();
    pilotUs = us(t, Clock::now());
  }
  void touch(zx::Vec2 at, const char* what) {
    zx::InputEvent e;
    e.location = at;
    e.type = zx::InputEvent::Type::TOUCH_BEGAN;
    zx::Director::getInstance().queueInput(e);
    e.type = zx::InputEvent::Type::TOUCH_ENDED;
    zx::Director::getInstance().queueInput(e);
    did = std::string("taps ") + what;
  }
  void key(zx::KeyCode k, bool down, const char* what) {
    zx::InputEvent e;
    e.type = down ? zx::InputEvent::Type::KEY_PRESSED : zx::InputEvent::Type::KEY_RELEASED;
    e.key = k;
    zx::Director::getInstance().queueInput(e);
    if (*what) did = what;
  }
  void back() {
    key(zx::KeyCode::BACK, true, "presses back");
    key(zx::KeyCode::BACK, false, "presses back");
  }
  void tapMenu(zx::Scene* scene, MainMenuScene::Button b, const char* what) {
    if (sceneFrames_ != kReadFrames) return;
    if (auto* menu = autopilot::findLayer<MainMenuScene>(scene, 2)) touch(menu->centres[b], what);
  }
  void tapPanel(zx::Scene* scene, bool continuing) {
    auto* panel = autopilot::findLayer<GameOverLayer>(scene, 3);
    if (!panel || !panel->isVisible()) return;
    const zx::Ptr<zx::Sprite>& button = continuing ? panel->continueButton : panel->retryButton;
    if (button) touch(button->getPosition(), continuing ? "continue" : "retry");
  }

  autopilot::Autopilot& pilot_;
  std::string lastScene_, lastPhase_;
  long sceneFrames_ = 0, phaseFrames_ = 0;
};

// What a slot of the spawner holds, to notice the frames that build a pattern.
void patternSignature(zx::Scene* scene, std::vector<const void*>& out) {
  out.clear();
  GameLayer* field = autopilot::findLayer<GameLayer>(scene, 3);
  if (!field || !field->obstacleController) return;
  for (int lane = 0; lane < 3; ++lane)
    for (const ObstaclePattern& p : field->obstacleController->lanes[lane].slots) out.push_back(p.lastRock);
}

struct Options {
  int width = 1920, height = 1080;
  uint32_t seed = 2;
  bool fill = true;
  bool paced = true;
  std::string fillOut;  // set in the second pass: where its fill times go
};

std::string describe(const Frame& f);

// Plays the session once; the device draws nothing, or with the software
// renderer.
std::vector<Frame> play(const Options& opt, bool software, int& retries) {
  zx::setLogSink([](const std::string&) {});
  zx::seedRandom(opt.seed);
  const std::string dir = std::filesystem::temp_directory_path() /
                          ("zx-bench-session-" + std::to_string(getpid()) + (software ? "-fill" : ""));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  zx::SettingsStore& store = zx::SettingsStore::getInstance();
  store.open(dir + "/profile.db");
  // A new player with the price of a continue in hand.
  profile::set(profile::TOTALCOINS, 1000);

  zx::NullRenderDevice nullDevice(opt.width, opt.height);
  zx::HeadlessPlatform platform;
  if (software && !platform.init(opt.width, opt.height)) {
    std::fprintf(stderr, "no software renderer\n");
    std::exit(1);
  }
  CountingDevice device(software ? platform.renderDevice() : nullDevice);
  zx::Renderer renderer(&device);
  auto& d = zx::Director::getInstance();
  d.setRenderer(&renderer);
  d.setFrameSize(float(opt.width), float(opt.height));
  zx::FileUtils::getInstance().setAssetRoot(ZX_ASSET_DIR);
  // Profile writes are dropped after each frame, as the game's frame hook does.
  d.addFrameHook([](uint64_t) { zx::SettingsStore::getInstance().clearWrittenKeys(); });

  autopilot::Autopilot pilot;
  Session session(pilot);
  std::vector<Frame> frames;
  frames.reserve(40000);
  std::vector<const void*> sig, now;

  long traced = 0, traceLimit = 0;
  if (const char* n = std::getenv("ZX_ALLOC_TRACE"); n && !software) traceLimit = std::atol(n);
  if (traceLimit > 0) bench::AllocationStacks::prepare();
  long mainBefore = heapAllocationsOnThisThread(), allBefore = heapAllocations();
  const auto t0 = Clock::now();
  AppDelegate app("");
  app.applicationDidFinishLaunching();
  Frame launch;
  launch.did = "launches";
  launch.scene = sceneName(d.getRunningScene());
  launch.updateUs = launch.totalUs = us(t0, Clock::now());
  launch.mainAllocs = heapAllocationsOnThisThread() - mainBefore;
  launch.otherAllocs = heapAllocations() - allBefore - launch.mainAllocs;
  launch.textures = device.texturesCreated;
  launch.sceneChanged = true;
  frames.push_back(launch);

  constexpr long kMaxFrames = 60000;
  zx::Scene* lastScene = d.getRunningScene();
  for (long index = 1; session.stage != Stage::DONE && index < kMaxFrames; ++index) {
    session.step(index);
    Frame f;
    f.index = index;
    f.stage = session.stage;
    f.did = session.did;
    f.pilotUs = session.pilotUs;
    const int texturesBefore = device.texturesCreated;
    device.drawn = false;
    device.fillUs = 0;
    mainBefore = heapAllocationsOnThisThread();
    allBefore = heapAllocations();
    f.paintingAhead = d.isPaintingAhead();
    const double cpu0 = threadCpuUs();
    const auto a = Clock::now();
    if (traced < traceLimit) bench::AllocationStacks::watch();
    d.drawFrame(1.0f / 60, true);
    const auto b = Clock::now();
    f.cpuUs = threadCpuUs() - cpu0;
    bench::AllocationStacks::stop();
    f.mainAllocs = heapAllocationsOnThisThread() - mainBefore;
    f.otherAllocs = heapAllocations() - allBefore - f.mainAllocs;
    f.totalUs = us(a, b);
    f.updateUs = device.drawn ? us(a, device.drawStart) : f.totalUs;
    f.fillUs = device.fillUs;
    f.draws = device.frameDraws;
    f.textures = device.texturesCreated - texturesBefore;
    zx::Scene* scene = d.getRunningScene();
    f.scene = sceneName(scene);
    f.sceneChanged = scene != lastScene;
    lastScene = scene;
    if (auto* field = autopilot::findLayer<GameLayer>(scene, 3)) f.phase = field->currentPhase();
    patternSignature(scene, now);
    f.patternBuilt = now.size() == sig.size() && now != sig;
    std::swap(sig, now);
    if (traced < traceLimit && !f.sceneChanged && !f.paintingAhead && !f.patternBuilt && f.mainAllocs > 0) {
      std::fprintf(stderr, "-- frame %ld: %s\n", index, describe(f).c_str());
      bench::AllocationStacks::print(index);
      traced += f.mainAllocs;
    }
    frames.push_back(f);
    // Off the long flights the session keeps the real clock, so what loads
    // in the background while a screen stands has the time it has in a game.
    if (opt.paced && f.stage != Stage::PRACTICE && f.stage != Stage::RUN_TO_GOAL)
      std::this_thread::sleep_until(a + std::chrono::microseconds(16667));
  }
  retries = session.retries;
  if (session.stage != Stage::DONE)
    std::fprintf(stderr, "the session stopped in stage \"%s\" after %ld frames\n",
                 kStageNames[int(session.stage)], long(frames.size()));
  return frames;
}

std::string describe(const Frame& f) {
  char buf[320];
  std::snprintf(buf, sizeof buf,
                "frame %5ld %-9s %-14s %7.1f us update %8.1f us total (%7.1f on the CPU) %7.1f us fill, %5ld "
                "allocs (+%ld off the main thread), %2d draws, %2d textures",
                f.index, kStageNames[int(f.stage)],
                (f.scene + (f.phase.empty() ? "" : "/" + f.phase)).c_str(), f.updateUs, f.totalUs, f.cpuUs,
                f.fillUs, f.mainAllocs, f.otherAllocs, f.draws, f.textures);
  std::string s = buf;
  if (f.sceneChanged) s += ", scene changed";
  if (f.paintingAhead) s += ", paints a scene's text";
  if (f.patternBuilt) s += ", built a pattern";
  if (!f.did.empty()) s += ", " + f.did;
  return s;
}

bool parse(int argc, char** argv, Options& opt) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &opt.width, &opt.height) != 2) return false;
    } else if (a == "--seed" && i + 1 < argc) {
      opt.seed = uint32_t(std::strtoul(argv[++i], nullptr, 10));
    } else if (a == "--unpaced") {
      opt.paced = false;
    } else if (a == "--no-fill") {
      opt.fill = false;
    } else if (a == "--fill-pass" && i + 1 < argc) {
      opt.fillOut = argv[++i];
    } else {
      return false;
    }
  }
  return opt.width > 0 && opt.height > 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!parse(argc, argv, opt)) {
    std::fprintf(stderr, "usage: bench_session [--size WxH] [--seed S] [--no-fill] [--unpaced]\n");
    return 2;
  }
  int retries = 0;
  if (!opt.fillOut.empty()) {
    // The second pass: the same session drawn by the software renderer.
    const std::vector<Frame> frames = play(opt, true, retries);
    std::ofstream out(opt.fillOut);
    for (const Frame& f : frames) out << int(f.stage) << " " << f.fillUs << "\n";
    out.close();
    std::_Exit(0);
  }

  std::vector<double> fill;
  std::vector<int> fillStages;
  if (opt.fill) {
    // In a process of its own: the session's singletons start afresh.
    const std::string file =
        std::filesystem::temp_directory_path() / ("zx-bench-session-fill-" + std::to_string(getpid()));
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string cmd = "'" + self + "' --size " + std::to_string(opt.width) + "x" +
                            std::to_string(opt.height) + " --seed " + std::to_string(opt.seed) +
                            " --fill-pass " + file + (opt.paced ? "" : " --unpaced");
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "the software pass failed\n");
    std::ifstream in(file);
    int stage;
    for (double v; in >> stage >> v;) fill.push_back(v), fillStages.push_back(stage);
    std::filesystem::remove(file);
  }
  const std::vector<Frame> played = play(opt, false, retries);
  std::vector<Frame> frames = played;
  bool fillMatches = fill.size() == frames.size();
  for (size_t i = 0; fillMatches && i < frames.size(); ++i)
    fillMatches = fillStages[i] == int(frames[i].stage);
  if (opt.fill && !fillMatches)
    std::fprintf(
        stderr,
        "the software pass played %zu frames, the first %zu, or its stages differ: fill figures left out\n",
        fill.size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) frames[i].fillUs = fillMatches ? fill[i] : 0;

  std::printf("session: seed %u, %dx%d, %zu frames at 1/60 s (%d retries by the autopilot on the way)\n",
              opt.seed, opt.width, opt.height, frames.size() - 1, retries);
  std::printf("update and submission into a device that draws nothing; fill: %s\n\n",
              fillMatches ? "the software renderer, second pass" : "not measured");
  std::printf("%-9s %6s | %22s | %22s | %17s | %15s | %9s | %17s\n", "stage", "frames", "update (us)",
              "update + submit (us)", "fill (us)", "main allocs", "draws", "autopilot (us)");
  std::printf("%-9s %6s | %6s %6s %8s | %6s %6s %8s | %8s %8s | %7s %7s | %4s %4s | %8s %8s\n", "", "", "p50",
              "p99", "max", "p50", "p99", "max", "p50", "max", "all", "steady", "p50", "max", "p50", "max");
  auto steady = [](const Frame& f) {
    return !f.sceneChanged && !f.paintingAhead && !f.patternBuilt && f.index > 0;
  };
  for (int s = 0; s <= int(Stage::DONE); ++s) {
    std::vector<double> up, tot, fl, dr, pi;
    long allocs = 0, steadyAllocs = 0;
    for (const Frame& f : frames) {
      if (int(f.stage) != s || f.index == 0) continue;
      up.push_back(f.updateUs);
      tot.push_back(f.totalUs);
      fl.push_back(f.fillUs);
      dr.push_back(f.draws);
      if (f.pilotUs >= 0) pi.push_back(f.pilotUs);
      allocs += f.mainAllocs;
      if (steady(f)) steadyAllocs += f.mainAllocs;
    }
    if (up.empty()) continue;
    std::printf(
        "%-9s %6zu | %6.1f %6.1f %8.1f | %6.1f %6.1f %8.1f | %8.1f %8.1f | %7ld %7ld | %4.0f %4.0f | %8.1f "
        "%8.1f\n",
        kStageNames[s], up.size(), percentile(up, 0.5), percentile(up, 0.99), percentile(up, 1),
        percentile(tot, 0.5), percentile(tot, 0.99), percentile(tot, 1), percentile(fl, 0.5),
        percentile(fl, 1), allocs, steadyAllocs, percentile(dr, 0.5), percentile(dr, 1), percentile(pi, 0.5),
        percentile(pi, 1));
  }
  std::printf("(launch, before the first frame: %s)\n", describe(frames[0]).c_str());

  std::vector<const Frame*> worst;
  for (const Frame& f : frames)
    if (f.index > 0) worst.push_back(&f);
  const size_t n = std::min<size_t>(10, worst.size());
  std::partial_sort(worst.begin(), worst.begin() + long(n), worst.end(),
                    [](const Frame* a, const Frame* b) { return a->totalUs > b->totalUs; });
  std::printf("\nworst ten frames by update + submission:\n");
  for (size_t i = 0; i < n; ++i) std::printf("  %s\n", describe(*worst[i]).c_str());

  double maxTotal = 0, maxFill = 0, maxCpu = 0;
  long cpuOver2 = 0;
  long steadyAllocs = 0, steadyAllocFrames = 0, otherThreadAllocs = 0, over2 = 0, fillOver = 0;
  std::vector<double> pilot;
  for (const Frame& f : frames) {
    if (f.index == 0) continue;
    maxTotal = std::max(maxTotal, f.totalUs);
    maxFill = std::max(maxFill, f.fillUs);
    over2 += f.totalUs > 2000;
    maxCpu = std::max(maxCpu, f.cpuUs);
    cpuOver2 += f.cpuUs > 2000;
    fillOver += f.fillUs > 16700;
    otherThreadAllocs += f.otherAllocs;
    if (f.pilotUs >= 0 && f.stage == Stage::RUN_TO_GOAL && f.phase == "flight") pilot.push_back(f.pilotUs);
    if (!steady(f) || f.mainAllocs == 0) continue;
    steadyAllocs += f.mainAllocs;
    ++steadyAllocFrames;
  }
  std::printf(
      "\nframes over 2 ms of update + submission: %ld; main-thread allocations in frames that built no scene "
      "and no pattern: %ld in %ld frames; allocations off the main thread: %ld\n",
      over2, steadyAllocs, steadyAllocFrames, otherThreadAllocs);
  std::printf(
      "on the main thread's CPU clock (what a busy machine's other work leaves out): worst frame %.2f ms, "
      "frames over 2 ms: %ld\n",
      maxCpu / 1000, cpuOver2);
  std::printf("autopilot decision in flight: median %.1f us, max %.1f us\n", percentile(pilot, 0.5),
              percentile(pilot, 1));
  std::printf(
      "\ngoals: worst frame %.2f ms update + submission (<= 2: %s), steady allocations %ld (0: %s), "
      "fill worst %.2f ms (<= 16.7: %s), autopilot median %.1f us (<= 40: %s) max %.1f us (<= 150: %s)\n",
      maxTotal / 1000, maxTotal <= 2000 ? "met" : "MISSED", steadyAllocs,
      steadyAllocs == 0 ? "met" : "MISSED", maxFill / 1000,
      !fillMatches ? "not measured" : (maxFill <= 16700 ? "met" : "MISSED"), percentile(pilot, 0.5),
      percentile(pilot, 0.5) <= 40 ? "met" : "MISSED", percentile(pilot, 1),
      percentile(pilot, 1) <= 150 ? "met" : "MISSED");
  std::fflush(stdout);
  // The scenes and their pools go with the process.
  std::_Exit(0);
}
