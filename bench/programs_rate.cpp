// The programs' pass rates where Google Benchmark is not built (the Windows builds):
// the passes of bench/program_passes.h, each run for a warm-up and then, made afresh,
// for each of REPETITIONS spans of SECONDS of real time (the windowed programs: of
// passesPerSpan(NAME, SECONDS) passes), printing one line per span:
//   NAME PASSES_PER_SECOND CPU_SECONDS_PER_PASS
// where the rate is passes per real second and the CPU time is the process's (all
// threads, user plus system).
//   programs_rate SECONDS REPETITIONS NAME...
// Each program has one window per process: give the names of one program and its
// references only.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "program_passes.h"

namespace morvane {
namespace {

using Clock = std::chrono::steady_clock;

// Runs passes for `seconds` of real time, or `count` passes when it is above 0; returns
// how many ran.
long long runFor(ProgramPasses& passes, double seconds, long long count = 0) {
  if (count > 0) {
    for (long long i = 0; i < count; ++i) passes.run();
    return count;
  }
  const auto end = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < end) {
    passes.run();
    ++count;
  }
  return count;
}

int usage() {
  std::fprintf(stderr, "usage: programs_rate SECONDS REPETITIONS NAME...\nnames:");
  for (const std::string_view name : programPassNames()) {
    std::fprintf(stderr, " %.*s", static_cast<int>(name.size()), name.data());
  }
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace
}  // namespace morvane

int main(int argc, char** argv) {
  using namespace morvane;
  if (argc < 4) return usage();
  const double seconds = std::atof(argv[1]);
  const int repetitions = std::atoi(argv[2]);
  if (!(seconds > 0) || repetitions < 1) return usage();
  for (int i = 3; i < argc; ++i) {
    const auto names = programPassNames();
    if (std::find(names.begin(), names.end(), std::string_view(argv[i])) == names.end()) {
      return usage();
    }
    runFor(*makeProgramPasses(argv[i]), seconds / 4);  // warm-up: caches, the window shown
    for (int r = 0; r < repetitions; ++r) {
      // Fresh passes for every span, as Google Benchmark makes them for every repetition:
      // each span times the same world from its start.
      const auto passes = makeProgramPasses(argv[i]);
      const auto start = Clock::now();
      const double cpuBefore = processCpuSeconds();
      const long long count = runFor(*passes, seconds, passesPerSpan(argv[i], seconds));
      const double cpu = processCpuSeconds() - cpuBefore;
      const double real = std::chrono::duration<double>(Clock::now() - start).count();
      std::printf("%s %.1f %.9f\n", argv[i], static_cast<double>(count) / real,
                  cpu / static_cast<double>(count));
      std::fflush(stdout);
    }
  }
  return 0;
}
