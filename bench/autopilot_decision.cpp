// What one autopilot decision costs, against a crowded view (a full screen
// of rock outlines, fireballs on the way, the ground pieces) with a free
// corridor, and against a cornered one, where rocks close in at every
// height and the search must look down most branches before it knows the
// best. The median of the repetitions is the figure to hold; "steps" is how
// many steps of copter motion one decision flies (the first path tried
// included), what the search's cuts save.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "autopilot/FlightPlanner.h"
#include "autopilot/PathSearch.h"

namespace {

autopilot::Surroundings crowdedView(int obstacles) {
  autopilot::Surroundings around;
  around.floorY = 0;
  around.ceilingY = 60;
  for (int i = 0; i < obstacles; ++i) {
    autopilot::Obstacle o;
    // Columns of boxes ahead, above and below a free corridor at 10..14 m.
    const float x = 3.0f + 0.6f * static_cast<float>(i);
    const bool above = i % 2 == 0;
    o.minX = x;
    o.maxX = x + 1.5f;
    o.minY = above ? 16.0f + static_cast<float>(i % 5) : 2.0f;
    o.maxY = above ? o.minY + 2.0f : 8.0f - static_cast<float>(i % 3);
    if (i % 7 == 0) o.vx = -6.0f;  // a fireball
    if (i % 11 == 0) o.forgiveness = 1.0f;
    around.obstacles.push_back(o);
  }
  return around;
}

// Rocks at every height, 1.5 m boxes (some of them round, some fireballs
// coming the other way) spread over two screens ahead, none leaving a path
// clear of all of them.
autopilot::Surroundings corneredView(int obstacles) {
  autopilot::Surroundings around;
  around.floorY = 0;
  around.ceilingY = 30;
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < obstacles; ++i) {
    autopilot::Obstacle o;
    o.minX = 2.0f + 38.0f * next();
    o.minY = 3.0f + 18.0f * next();
    o.maxX = o.minX + 1.5f;
    o.maxY = o.minY + 1.5f;
    if (i % 3 == 0) {
      o.cx = o.minX + 0.75f;
      o.cy = o.minY + 0.75f;
      o.radius = 0.8f;
    }
    if (i % 7 == 0) o.vx = -6.0f;
    o.body = i;
    around.obstacles.push_back(o);
  }
  for (int i = 0; i < 12; ++i) {
    const float x = 4.0f + 2.5f * static_cast<float>(i), y = 6.0f + 12.0f * next();
    around.pickups.push_back({x, y, x + 0.4f, y + 0.4f, 0, 0, 0.04f});
  }
  return around;
}

autopilot::CopterModel firstCopterAt(float y) {
  autopilot::CopterModel copter;
  copter.x = 0;
  copter.y = y;
  copter.vx = 10;
  copter.mass = 2.5f;
  copter.aspect = 9.0f / 16.0f;
  copter.inertia = 2.0f;
  const float outline[] = {-1.4f, -0.6f, 1.4f, -0.6f, 1.4f, 0.6f, -1.4f, 0.6f};
  copter.setOutline(outline, 4);
  return copter;
}

void BM_AutopilotDecisionCornered(benchmark::State& state) {
  const autopilot::FlightPlanner planner;
  const autopilot::Surroundings around = corneredView(static_cast<int>(state.range(0)));
  const autopilot::CopterModel copter = firstCopterAt(12);
  for (auto _ : state) {
    auto d = planner.decide(copter, around, autopilot::Control::LET_GO);
    benchmark::DoNotOptimize(d);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["steps"] = autopilot::PathSearch::scratch().stepsFlown();
}
BENCHMARK(BM_AutopilotDecisionCornered)
    ->Arg(30)
    ->Arg(60)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_AutopilotDecision(benchmark::State& state) {
  const autopilot::FlightPlanner planner;
  const autopilot::Surroundings around = crowdedView(static_cast<int>(state.range(0)));
  autopilot::CopterModel copter;
  copter.x = 0;
  copter.y = 12;
  copter.vx = 10;
  copter.mass = 2.5f;
  copter.aspect = 9.0f / 16.0f;
  for (auto _ : state) {
    auto d = planner.decide(copter, around, autopilot::Control::LET_GO);
    benchmark::DoNotOptimize(d);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["steps"] = autopilot::PathSearch::scratch().stepsFlown();
}
BENCHMARK(BM_AutopilotDecision)
    ->Arg(20)
    ->Arg(60)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
