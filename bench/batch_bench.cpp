// morvane_batch against the engine it runs on, in the same run: a generation of a run
// without pictures beside the engine's world pass alone; a census generation beside a
// generation and a colouring; a study's runs a second on two threads beside one.
// items_per_second: generations (or runs) per second.
#include <benchmark/benchmark.h>

#include <atomic>
#include <limits>
#include <sstream>

#include "run.h"
#include "study.h"
#include "world_pass.h"

namespace morvane::batch {
namespace {

// A run of the programs' soup on a world of side `gro` that does not end, with a census
// every generation when `census` (its table, never written, only kept).
Settings endless(int gro, bool census) {
  Settings settings;
  settings.size = static_cast<std::int16_t>(gro);
  settings.seed = 1;
  settings.generations = std::numeric_limits<std::int64_t>::max();
  if (census) settings.csv.name = "never-written.csv";
  return settings;
}

// The world of a run 300 generations on, where its soup has the mix a run spends its time on.
constexpr int kWarmUp = 300;

// Times generations of an endless run of side state.range(0), with a census of each when
// `census`, from the world kWarmUp generations on.
void timeGenerations(benchmark::State& state, bool census) {
  const Settings settings = endless(static_cast<int>(state.range(0)), census);
  Run run(settings, 0);
  for (int g = 0; g < kWarmUp; ++g) run.advance();
  for (auto _ : state) benchmark::DoNotOptimize(run.advance());
  state.SetItemsProcessed(state.iterations());
}

// A generation of a run: the stagnation test, the looks the outputs ask for (none), the world pass.
void BatchGeneration(benchmark::State& state) { timeGenerations(state, false); }

// The same with a census of every generation (the colouring's counts without its grid, as no
// picture is due; the table's row).
void BatchCensusGeneration(benchmark::State& state) { timeGenerations(state, true); }

// The engine's world pass alone (margin, step, history, commit) on the run's own world.
void EngineWorldPass(benchmark::State& state) {
  const Settings settings = endless(static_cast<int>(state.range(0)), false);
  const auto engine = startRun(settings, 0);
  for (int g = 0; g < kWarmUp; ++g) worldPass(*engine);
  for (auto _ : state) {
    worldPass(*engine);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations());
}

// The engine's colouring of the run's world, a world pass (untimed) between colourings.
void EngineColouring(benchmark::State& state) {
  const Settings settings = endless(static_cast<int>(state.range(0)), false);
  const auto engine = startRun(settings, 0);
  for (int g = 0; g < kWarmUp; ++g) worldPass(*engine);
  for (auto _ : state) {
    engine->colour();
    benchmark::ClobberMemory();
    state.PauseTiming();
    worldPass(*engine);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}

// A study of 16 soups of side 200 until they stagnate, on state.range(0) threads.
void BatchStudy(benchmark::State& state) {
  Settings settings;
  settings.seed = 1;
  settings.runs = 16;
  settings.threads = static_cast<int>(state.range(0));
  const std::atomic<bool> never{false};
  for (auto _ : state) {
    std::ostringstream summary;
    runStudy(settings, summary, nullptr, never);
    benchmark::DoNotOptimize(summary);
  }
  state.SetItemsProcessed(state.iterations() * settings.runs);
}

BENCHMARK(BatchGeneration)->Arg(1000);
BENCHMARK(BatchCensusGeneration)->Arg(1000);
BENCHMARK(EngineWorldPass)->Arg(1000);
BENCHMARK(EngineColouring)->Arg(1000);
BENCHMARK(BatchStudy)->Arg(1)->Arg(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace morvane::batch
