// The command line of morvane_batch (CLI11): every run parameter, how many runs, the
// outputs; checked whole before any run starts.
#pragma once

#include <string>
#include <vector>

#include "settings.h"

namespace morvane::batch {

// What the command line asks for.
struct Invocation {
  Settings settings;
  bool seedGiven = false;  // false: the seed was taken from the clock
  std::string help;        // the help text, when --help or --version was asked for: print it and end
};

// The settings of `args` (without the program name). A pattern file named is read here.
// Throws Failure: kUsage for an unknown or missing option or a value out of range,
// kNoInput for a pattern file that cannot be read, kDataError for a malformed one or one
// larger than the world.
Invocation parseCommandLine(const std::vector<std::string>& args);

// The settings as the summary's first line names them.
std::string describe(const Settings& settings);

// The world, its rule and its start, for the titles of plots.
std::string describeWorld(const Settings& settings);

}  // namespace morvane::batch
