// What one autopilot decision costs: every candidate plan flown over the
// whole horizon against a crowded view (a full screen of rock outlines,
// fireballs on the way, the ground pieces), none of them cut short by a
// crash. The median of the repetitions is the figure to hold.
#include <benchmark/benchmark.h>

#include "autopilot/FlightPlanner.h"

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
}
BENCHMARK(BM_AutopilotDecision)
    ->Arg(20)
    ->Arg(60)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
