// The engine's world pass (world_pass.h) on each kernel of the build, where Google
// Benchmark is not built (the web build, run under node): for each kernel a warm-up,
// then, on a world seeded afresh, each of REPETITIONS spans of SECONDS of real time,
// printing one line per span:
//   WorldPassKernel/NAME/GRO PASSES_PER_CPU_SECOND
// where the CPU time is the process's (all threads, user plus system), as
// engine_bench's WorldPassKernel rows measure the native kernels.
//   engine_rate SECONDS REPETITIONS [GRO]   (GRO defaults to 1000)
#include <emscripten.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "kernels.h"
#include "world_pass.h"

namespace morvane {
namespace {

using Clock = std::chrono::steady_clock;

// CPU seconds the process has spent, from node (WebAssembly itself has no CPU clock).
double processCpuSeconds() {
  return EM_ASM_DOUBLE({
    const usage = process.cpuUsage();
    return (usage.user + usage.system) / 1e6;
  });
}

// Passes per process CPU second of a world of side `gro`, seeded afresh, on `kernel`
// over `seconds` of real time.
double passRate(const Kernel& kernel, int gro, double seconds) {
  Engine<PaletteColours> engine(kMorvane, kernel);
  seedSoup(engine, gro);
  const double cpuBefore = processCpuSeconds();
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  long long count = 0;
  while (Clock::now() < end) {
    worldPass(engine);
    ++count;
  }
  return static_cast<double>(count) / (processCpuSeconds() - cpuBefore);
}

}  // namespace
}  // namespace morvane

int main(int argc, char** argv) {
  using namespace morvane;
  const double seconds = argc > 2 ? std::atof(argv[1]) : 0;
  const int repetitions = argc > 2 ? std::atoi(argv[2]) : 0;
  const int gro = argc > 3 ? std::atoi(argv[3]) : 1000;
  if (!(seconds > 0) || repetitions < 1 || gro < 1 || gro > GROLIM) {
    std::fprintf(stderr, "usage: engine_rate SECONDS REPETITIONS [GRO]\n");
    return 2;
  }
  for (const Kernel* kernel : registeredKernels()) {
    if (!kernel->runnable()) continue;
    passRate(*kernel, gro, seconds / 4);  // warm-up: the hot code reaches the optimising compiler
    for (int r = 0; r < repetitions; ++r) {
      std::printf("WorldPassKernel/%.*s/%d %.1f\n", static_cast<int>(kernel->name.size()),
                  kernel->name.data(), gro, passRate(*kernel, gro, seconds));
      std::fflush(stdout);
    }
  }
  return 0;
}
