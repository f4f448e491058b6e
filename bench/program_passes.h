// The passes that the programs' speed figures time: each program's real front end
// driven in-process on the programs' own backend (SDL2 on Linux, the Win32 services
// on Windows), and the references beside them. Shared by programs_bench (Google
// Benchmark) and programs_rate (the same figures where Google Benchmark is not built).
#pragma once

#include <memory>
#include <span>
#include <string_view>

namespace morvane {

// One benchmark's passes. Made once per measurement; the program's window is made
// on first use and stays open for the process, so run one program's passes per
// process.
class ProgramPasses {
 public:
  virtual ~ProgramPasses() = default;
  // Runs one pass.
  virtual void run() = 0;
};

// The benchmarks' names: "Morvane/0" and "Morvane/1" (a running and a stagnated
// world), "MorvaneEngineOnly/0" and "/1" (the same passes with no front end),
// "MorvaneDisplay", "MorvaneDisplay2", and "PauseOnly" (the windowed programs'
// end-of-pass pause alone: the pass rate they aim at).
std::span<const std::string_view> programPassNames();

// The passes named `name`, one of programPassNames(); null for any other name.
std::unique_ptr<ProgramPasses> makeProgramPasses(std::string_view name);

// How many passes a measured span of the benchmark `name` meant to last about `seconds`
// runs: for the windowed programs a count fixed by `seconds` alone (600 a second, at
// least 1), run from the seeded world's start, so that every machine measures the same
// generations (their pixel work falls steeply as the world settles, so a span of fixed
// time would measure a faster machine on cheaper generations); 0 for the others, whose
// spans last `seconds` of real time.
long long passesPerSpan(std::string_view name, double seconds);

// The CPU time this process has spent so far, all its threads, user plus system, in
// seconds.
double processCpuSeconds();

}  // namespace morvane
