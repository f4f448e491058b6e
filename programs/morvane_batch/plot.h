// Plots as SVG files that a browser or an image viewer shows: the census of one run over
// its generations, and the distribution of the generation the runs stagnated at. Every
// coordinate is worked out in integers, so the bytes are the same on every platform.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace morvane::batch {

// One census of a run, as the plot draws it.
struct CensusPoint {
  std::int64_t generation;
  std::int32_t population;
  std::int32_t moving, cycling, still, other;  // live cells by class; other: in no structure
};

// The population and the cells of each class over the generations, in the programs'
// colours (moving yellow, cycling red, still blue, other green; the population white).
std::string censusPlot(const std::vector<CensusPoint>& points, const std::string& title);

// A histogram of `values` (generations), with the median marked.
std::string histogramPlot(std::vector<std::int64_t> values, const std::string& title);

}  // namespace morvane::batch
