// One run: the engine of the programs seeded and stepped as the settings ask, its world
// looked at on the generations the outputs want, until its end.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine.h"
#include "plot.h"
#include "settings.h"

namespace morvane::batch {

// How a run ended.
struct RunResult {
  std::int64_t index = 0;
  std::uint32_t seed = 0;
  std::optional<std::int64_t> stagnation;  // the generation the population first stagnated at
  std::int64_t end = 0;                    // the generation the run ended at
  Census census;                           // of the world at its end
};

// The seed of run `index`: the base seed plus the index, modulo 2^32.
std::uint32_t runSeed(const Settings& settings, std::int64_t index);

// The engine of run `index`, seeded and ready for its first pass (generation 0 in A).
// The settings must have been checked (parseCommandLine).
std::unique_ptr<Engine<TrueColours>> startRun(const Settings& settings, std::int64_t index);

// One run as it goes, generation by generation, each looked at as the outputs ask.
class Run {
 public:
  // Run `index` of the checked settings, at generation 0.
  Run(const Settings& settings, std::int64_t index);
  ~Run();
  Run(const Run&) = delete;
  Run& operator=(const Run&) = delete;

  // Looks at the current generation (census, picture, pattern where due) and steps to
  // the next one; at the run's last generation writes its table and plot instead and
  // gives false. Throws Failure(kCannotCreate) when an output cannot be written.
  bool advance();
  // The generation the world holds.
  std::int64_t generation() const { return generation_; }
  // How the run ended, once advance() has given false.
  const RunResult& result() const { return result_; }

 private:
  void addRow(const Census& counted);  // the census table's row and plot point of this generation
  void finish();                       // writes the table and the plot

  const Settings& settings_;
  std::unique_ptr<Engine<TrueColours>> engine_;
  RunResult result_;
  std::int64_t generation_ = 0;
  std::string table_;                  // the census table so far
  std::vector<CensusPoint> points_;    // the plot's points so far
};

// Runs run `index` to its end, writing its outputs. Gives nothing when `stop` was raised
// before it ended (its outputs written so far are whole files; none is half written).
// `generations` counts the generations stepped, for the progress line.
// Throws Failure(kCannotCreate) when an output cannot be written.
std::optional<RunResult> runOne(const Settings& settings, std::int64_t index, const std::atomic<bool>& stop,
                                std::atomic<std::int64_t>& generations);

// The census table's first line: the columns of its rows.
std::string censusHeader();

}  // namespace morvane::batch
