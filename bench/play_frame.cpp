// Flies the real play scene headless, without drawing, from the fly-in to
// just short of the goal, and prints side by side per level group: the cost
// of one main-loop frame (median, p99), the bare Box2D step of the same world
// in the same frame (from the world's own profile), their ratio and the heap
// allocations per frame in steady flight; then the cost of building one
// obstacle pattern.
//
// The copter carries a lasting marker so that it passes through rocks and
// fireballs (they explode) instead of ending the run, and weaves between the
// lower and upper lanes; when a gravity field flings it above the limit it is
// put back into the lanes, and its forward speed is held to the cruising speed.
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/ProfileKeys.h"
#include "app/ResolutionClass.h"
#include "bench/BenchSetup.h"
#include "bench/Percentile.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SettingsStore.h"
#include "engine/SpriteFrame.h"
#include "flight/Copter.h"
#include "flight/GameController.h"
#include "flight/GameLayer.h"
#include "obstacles/BaseRock.h"
#include "obstacles/ObstacleController.h"
#include "obstacles/ObstaclePattern.h"
#include "overlays/ParentScene.h"
#include "tests/support/HeapCounter.h"

namespace {

using bench::percentile;

using Clock = std::chrono::steady_clock;

struct Group {
  std::vector<double> frameUs, stepUs, steadyAllocList;
  long steadyFrames = 0, steadyAllocs = 0, buildFrames = 0, buildAllocs = 0;
  int maxRocks = 0, maxBodies = 0, maxCoins = 0;
};

// What a slot holds, to notice the frames in which a pattern is built.
struct SlotSig {
  int selected;
  const BaseRock* last;
  float lastX;
  bool operator!=(const SlotSig& o) const {
    return selected != o.selected || last != o.last || lastX != o.lastX;
  }
};

std::vector<SlotSig> signature(const ObstacleController& oc) {
  std::vector<SlotSig> out;
  for (int lane = 0; lane < 3; ++lane) {
    for (const ObstaclePattern& p : oc.lanes[lane].slots) {
      out.push_back({p.selected, p.lastRock, p.lastRock ? p.lastRock->sprite->getPositionX() : 0.0f});
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  int goalMetres = 3990;
  if (argc > 1) goalMetres = std::max(200, std::atoi(argv[1]));
  long logLines = 0;
  bench::quietLog(logLines);
  zx::seedRandom(20261223);

  bench::freshProfile("zx-bench-profile");
  profile::set(profile::SOUND, false);
  profile::set(profile::MUSIC, false);

  auto& d = zx::Director::getInstance();
  bench::screen(1920, 1080);

  d.runWithScene(ParentScene::createRunScene());
  d.drawFrame(1.0f / 60, false);  // the scene enters
  GameLayer* game = bench::findGameLayer(d.getRunningScene());
  if (!game) {
    std::fprintf(stderr, "no play field in the scene\n");
    return 1;
  }
  const float H = game->playField.size.height, W = game->playField.size.width;
  const float dt = 1.0f / 60;
  int flyIn = 0;
  while (!game->isUpdateScheduled() && flyIn < 600) d.drawFrame(dt, false), ++flyIn;
  if (!game->gameController || !game->isUpdateScheduled()) {
    std::fprintf(stderr, "the run did not start\n");
    return 1;
  }

  std::map<std::string, Group> groups;
  std::vector<std::string> order;
  GameController& rules = *game->gameController;
  auto sig = signature(*game->obstacleController);
  long frames = 0;
  bool goingUp = true;
  const int warmup = 600;  // ten seconds: pools and contact lists reach their size
  while (rules.distance < goalMetres && game->isUpdateScheduled()) {
    Copter& copter = *game->copter;
    if (copter.sprite->getName().empty()) copter.sprite->setName("benchpass");
    float y = copter.sprite->getPositionY();
    if (y > 3.6f * H) {
      // Gravity fields can fling the copter above the limit; put it back in
      // the lanes rather than let the height rule end the flight.
      copter.body->SetTransform(b2Vec2(copter.body->GetPosition().x, 1.6f * H / game->ptm), 0);
      copter.body->SetLinearVelocity(b2Vec2(copter.body->GetLinearVelocity().x, 0));
      goingUp = false;
    }
    // A field's pull also flings it forward; held to cruising speed, each
    // level gets as many frames as in a run flown by hand.
    const b2Vec2 v = copter.body->GetLinearVelocity();
    if (v.x > copter.maxForwardSpeed) copter.body->SetLinearVelocity(b2Vec2(copter.maxForwardSpeed, v.y));
    if (goingUp && y > 3.2f * H) goingUp = false;
    if (!goingUp && y < 1.4f * H) goingUp = true;
    copter.climbHeld = goingUp;
    copter.diveHeld = !goingUp;

    const std::string level = rules.levelName;
    long allocsBefore = heapAllocations();
    auto t0 = Clock::now();
    d.drawFrame(dt, false);
    auto t1 = Clock::now();
    long allocs = heapAllocations() - allocsBefore;
    ++frames;
    if (!game->isUpdateScheduled()) break;

    auto now = signature(*game->obstacleController);
    bool built = false;
    for (size_t i = 0; i < now.size(); ++i) built = built || (now[i] != sig[i]);
    sig = now;

    if (!groups.count(level)) order.push_back(level);
    Group& g = groups[level];
    if (frames > warmup) {
      g.frameUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      g.stepUs.push_back(double(game->physicsWorld->GetProfile().step) * 1000.0);
      if (built) {
        ++g.buildFrames;
        g.buildAllocs += allocs;
      } else {
        ++g.steadyFrames;
        g.steadyAllocs += allocs;
        g.steadyAllocList.push_back(double(allocs));
      }
    }
    int rocks = 0;
    for (int lane = 0; lane < 3; ++lane) {
      for (const ObstaclePattern& p : game->obstacleController->lanes[lane].slots)
        for (const BaseRock* r : p.rocks) rocks += r != nullptr;
    }
    g.maxRocks = std::max(g.maxRocks, rocks);
    int coins = int(rules.coinMaker.rockCoins.size() + rules.coinMaker.gravityCoins.size() +
                    rules.coinMaker.screenCoins.size());
    g.maxCoins = std::max(g.maxCoins, coins);
    int bodies = game->physicsWorld->GetBodyCount();
    g.maxBodies = std::max(g.maxBodies, bodies);
  }

  if (!game->isUpdateScheduled())
    std::printf("run ended: copter \"%s\" at y %.0f (%.2f H), view y %.2f H\n",
                game->copter->sprite->getName().c_str(), game->copter->sprite->getPositionY(),
                game->copter->sprite->getPositionY() / H, rules.offset.y / H);
  std::printf("play_frame: %ld frames of flight at 1/60 s, %.0fx%.0f design, to %d m (run %s)\n", frames, W,
              H, rules.distance, game->isUpdateScheduled() ? "alive" : "ended");
  std::printf("%-10s %7s %10s %10s %10s %10s %7s %10s %10s %11s %6s %6s %7s\n", "level", "frames",
              "frame p50", "frame p99", "step p50", "step p99", "ratio", "alloc mean", "alloc p50",
              "alloc/build", "rocks", "coins", "bodies");
  std::vector<double> allFrame, allStep;
  long steadyFrames = 0, steadyAllocs = 0;
  for (const auto& name : order) {
    const Group& g = groups[name];
    if (g.frameUs.empty()) continue;
    allFrame.insert(allFrame.end(), g.frameUs.begin(), g.frameUs.end());
    allStep.insert(allStep.end(), g.stepUs.begin(), g.stepUs.end());
    steadyFrames += g.steadyFrames;
    steadyAllocs += g.steadyAllocs;
    double f50 = percentile(g.frameUs, 0.5), s50 = percentile(g.stepUs, 0.5);
    std::printf("%-10s %7zu %8.1fus %8.1fus %8.1fus %8.1fus %7.2f %10.3f %10.0f %11.1f %6d %6d %7d\n",
                name.c_str(), g.frameUs.size(), f50, percentile(g.frameUs, 0.99), s50,
                percentile(g.stepUs, 0.99), s50 > 0 ? f50 / s50 : 0.0,
                g.steadyFrames ? double(g.steadyAllocs) / double(g.steadyFrames) : 0.0,
                percentile(g.steadyAllocList, 0.5),
                g.buildFrames ? double(g.buildAllocs) / double(g.buildFrames) : 0.0, g.maxRocks, g.maxCoins,
                g.maxBodies);
  }
  double f50 = percentile(allFrame, 0.5), s50 = percentile(allStep, 0.5);
  std::printf("%-10s %7zu %8.1fus %8.1fus %8.1fus %8.1fus %7.2f %10.3f\n", "all", allFrame.size(), f50,
              percentile(allFrame, 0.99), s50, percentile(allStep, 0.99), s50 > 0 ? f50 / s50 : 0.0,
              steadyFrames ? double(steadyAllocs) / double(steadyFrames) : 0.0);
  std::printf(
      "(step: the world's own profile, 1 us resolution; alloc: heap allocations in frames that built no\n"
      " pattern, mostly the HUD's counter texts on the frames their figure changes; rocks, coins, bodies:\n"
      " the most held at one time, bodies counting every physics body in the world)\n");

  // Building one pattern as the spawner does (read and parse the file, take
  // rocks from the warm pool, place coins), then handing it back.
  std::vector<double> buildUs;
  long buildAllocs = 0;
  ObstaclePattern spare;
  spare.lane = 2;
  for (const char* level : {"easiestnr", "hardsr", "hardgr", "easyvr", "hardnr2", "hardvr"}) {
    rules.levelName = level;
    rules.patternCount = std::string(level) == "hardnr2" ? 5 : 4;
    for (int i = 0; i < 50; ++i) {
      long a0 = heapAllocations();
      auto t0 = Clock::now();
      rules.getPattern(&spare);
      auto t1 = Clock::now();
      buildAllocs += heapAllocations() - a0;
      buildUs.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
      spare.destroyPattern();
      rules.coinMaker.cleanUp();
    }
  }
  std::printf("pattern build: %zu builds, p50 %.1fus, p99 %.1fus, %.0f allocations each\n", buildUs.size(),
              percentile(buildUs, 0.5), percentile(buildUs, 0.99),
              double(buildAllocs) / double(buildUs.size()));
  std::fflush(stdout);
  // The scene and its pools go with the process.
  std::_Exit(0);
}
