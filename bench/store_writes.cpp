// What a profile write costs. Some keys are written every physics step, so a
// write must stay in the microseconds (no fsync per call).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/SettingsStore.h"

namespace {

std::string freshPath() {
  const auto dir = std::filesystem::temp_directory_path() / ("zx-bench-store-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  return (dir / "profile.db").string();
}

void BM_StoreWrite(benchmark::State& state) {
  auto& s = zx::SettingsStore::getInstance();
  const std::string path = freshPath();
  s.open(path);
  int v = 0;
  for (auto _ : state) s.setIntegerForKey("TOTALDISTANCE", ++v);
  state.SetItemsProcessed(state.iterations());
  s.close();
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_StoreWrite);

void BM_StoreRead(benchmark::State& state) {
  auto& s = zx::SettingsStore::getInstance();
  const std::string path = freshPath();
  s.open(path);
  s.setIntegerForKey("TOTALCOINS", 1234);
  for (auto _ : state) benchmark::DoNotOptimize(s.getIntegerForKey("TOTALCOINS", 0));
  state.SetItemsProcessed(state.iterations());
  s.close();
  std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_StoreRead);

}  // namespace

BENCHMARK_MAIN();
