// What one invocation of morvane_batch asks for: the runs' parameters (defaults: those of
// the programs morvane and morvane_display), how many runs, and the outputs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "rle.h"
#include "rule.h"

namespace morvane::batch {

// What the world is seeded with.
enum class Start {
  kSoup,     // each cell alive with a chance of densityLive in densityOf
  kBlock,    // a block of blockWidth by blockLength at the world's first cell
  kGun,      // the programs' glider gun
  kPattern,  // a pattern from a file, at `at`
};

// An output written for each run: at the end and, when every > 0, every `every`
// generations. Its name may hold "{run}" (the run's index) and "{gen}" (the generation).
struct Output {
  std::string name;        // "" when not asked for
  std::int64_t every = 0;  // 0: at the end only
};

struct Settings {
  // --- the world and its rule ---
  std::int16_t size = 200;  // GRO
  bool torus = true;        // EDGE
  RuleTable rule{0, 0, 2, 1, 0, 0, 0, 0, 0};
  // --- the start ---
  Start start = Start::kSoup;
  std::int16_t densityLive = 1;   // a soup cell is alive when its draw in 0..densityOf-1 is below this
  std::int16_t densityOf = 10;    // RANSTEP
  std::int16_t blockWidth = 10;   // WIDTH
  std::int16_t blockLength = 10;  // LONG
  std::shared_ptr<const Pattern> pattern;  // with Start::kPattern
  std::string patternName;                 // its file, for messages
  bool centred = true;            // the pattern at the world's centre; else at [atX, atY]
  std::int32_t atX = 1;           // the world cell of the pattern's top-left cell
  std::int32_t atY = 1;
  std::int16_t add = 0;           // ADDRAND: cells added at random when the population stagnates
  // --- how long ---
  std::optional<std::int64_t> generations;  // exactly this many; none: until it stagnates
  std::int64_t cap = 100000;                // until it stagnates, at most this many generations
  // --- how many ---
  std::uint32_t seed = 0;       // run i is seeded with seed + i (modulo 2^32)
  std::int64_t firstRun = 0;    // index of the first run
  std::int64_t runs = 1;
  int threads = 1;
  // --- outputs ---
  Output rle;
  Output png;
  int scale = 1;                // picture pixels a side per cell
  Output csv;                   // every: the census cadence (also of the plot)
  std::string plot;             // SVG of population and classes over the generations
  std::string histogram;        // SVG of the stagnation generations of all runs

  // Cells a side the world holds a pattern in: a torus of side GRO repeats every GRO - 1
  // cells (its last row and column mirror the first), a plane uses all GRO.
  std::int32_t usableSide() const { return torus && size > 1 ? size - 1 : size; }
  // The census cadence: CSV rows and plot points every this many generations.
  std::int64_t censusEvery() const { return csv.every > 0 ? csv.every : 1; }
  // True when some generation's census is asked for (a table or a plot).
  bool wantsCensus() const { return !csv.name.empty() || !plot.empty(); }
};

}  // namespace morvane::batch
