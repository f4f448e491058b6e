// A study: the runs of the settings spread over threads, one summary line per run in the
// order of the runs, then the distribution of the generation the runs stagnated at.
#pragma once

#include <atomic>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "run.h"
#include "settings.h"

namespace morvane::batch {

// The summary line of one run: "RUN SEED STAGNATED END POPULATION MOVING CYCLING STILL OTHER"
// (STAGNATED "-" when it never did).
std::string summaryLine(const RunResult& result);

// The lines that close a summary: how many runs stagnated, and the distribution of the
// generation they stagnated at (min, percentiles by nearest rank, median, max, mean),
// each line beginning with "# ".
std::string distribution(std::vector<std::int64_t> stagnations, std::int64_t runs);

// Runs the study, the summary written to `out` as the runs finish, in their order. A
// progress line goes to `progress` when it is not null. When `interrupted` rises, the
// runs under way are dropped and the summary closes on the runs finished. Returns the
// exit status: 0, or kInterrupted. Throws the first Failure a run meets (the others
// are stopped).
int runStudy(const Settings& settings, std::ostream& out, std::ostream* progress,
             const std::atomic<bool>& interrupted);

}  // namespace morvane::batch
