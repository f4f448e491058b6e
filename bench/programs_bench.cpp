// The three programs' passes per second with their real front ends on the real
// SDL2 backend (needs an X display), beside their references (bench/program_passes.h).
// Each program has one window per process, so run one program's benchmarks per
// process (--benchmark_filter). The windowed programs' benchmarks run a fixed number of
// passes (passesPerSpan), the others for the time asked. items_per_second is passes per
// real second; the counter cpu_per_pass is the process's CPU time per pass (all threads,
// user plus system), in seconds.
#include <benchmark/benchmark.h>

#include <string>

#include "program_passes.h"

namespace morvane {
namespace {

void runPasses(benchmark::State& state, std::string_view name) {
  const auto passes = makeProgramPasses(name);
  const double cpuBefore = processCpuSeconds();
  for (auto _ : state) passes->run();
  state.counters["cpu_per_pass"] = benchmark::Counter(processCpuSeconds() - cpuBefore,
                                                      benchmark::Counter::kAvgIterations);
  state.SetItemsProcessed(state.iterations());
}

const bool registered = [] {
  for (const std::string_view name : programPassNames()) {
    benchmark::internal::Benchmark* b =
        benchmark::RegisterBenchmark(std::string(name).c_str(), runPasses, name)->UseRealTime();
    // The span bench.sh asks for (--benchmark_min_time=2) as a fixed count of passes.
    if (const long long passes = passesPerSpan(name, 2.0); passes > 0) b->Iterations(passes);
  }
  return true;
}();

}  // namespace
}  // namespace morvane
