// The record of which parts of the colour grid a colouring rewrote, handed to
// front ends that keep their own picture of the grid between display phases.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "grid.h"

namespace morvane {

// Which bands of the colour grid C the latest colouring rewrote. A band is 64
// cells down one column: band k of column x holds cells [x, y] for
// y = firstY(k) .. firstY(k) + 63 (the last band ends at the grid's edge).
//
// Contract: a band not marked holds exactly the colours it held at the previous
// display phase of the same engine (the zero colours of a new grid before the
// first one). A marked band may hold the same colours as before too. Within a
// marked band, cells(x, k) tells the cells apart the same way: a cell whose bit
// is clear holds the colour it held then.
class ColourChanges {
 public:
  static constexpr int kBandCells = 64;  // cells per band
  static constexpr int kBands = (Grid<std::uint8_t>::kSpan + kBandCells - 1) / kBandCells;  // bands per column
  static_assert(kBands <= 32, "a column's bands are the bits of one 32-bit word");

  // The first y of band k.
  static constexpr int firstY(int k) { return Grid<std::uint8_t>::kLow + kBandCells * k; }

  // The cells of band k that lie in 1..limit, as bits of cells(x, k): bit y - firstY(k) for
  // each such y.
  static constexpr std::uint64_t cellsWithin(int k, int limit) {
    const int first = std::max(1, firstY(k));
    const int last = std::min(limit, firstY(k) + kBandCells - 1);
    if (first > last) return 0;
    const int count = last - first + 1;
    const std::uint64_t ones = count == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1;
    return ones << (first - firstY(k));
  }

  // Bit k set: band k of column x was rewritten; x in kLow..kHigh of the grid.
  std::uint32_t bands(int x) const { return bands_[static_cast<std::size_t>(x - Grid<std::uint8_t>::kLow)]; }

  // Of band k of column x, which must be marked: bit i set where cell
  // [x, firstY(k) + i] may have changed colour.
  std::uint64_t cells(int x, int k) const {
    return cells_[static_cast<std::size_t>(k) * kSpan +
                  static_cast<std::size_t>(x - Grid<std::uint8_t>::kLow)];
  }

  // The per-column marks, from column kLow up, for the colouring that writes them.
  std::uint32_t* columns() { return bands_.data(); }

  // The per-band cell marks, band 0 of every column first, for the colouring that writes them.
  std::uint64_t* wordCells() { return cells_.data(); }

 private:
  static constexpr int kSpan = Grid<std::uint8_t>::kSpan;  // columns
  std::array<std::uint32_t, kSpan> bands_{};  // [x - kLow]: bit k = band k rewritten
  // [k * kSpan + x - kLow]: the cells of band k of column x that changed; read only where
  // marked. The colouring writes whole vectors of words: a vector's room past the last.
  std::vector<std::uint64_t> cells_ =
      std::vector<std::uint64_t>(static_cast<std::size_t>(kBands) * kSpan + 8);
};

}  // namespace morvane
