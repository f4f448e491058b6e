#include "buffer_front_end.h"

#include <algorithm>
#include <bit>

#include "display.h"
#include "runtime/runtime_error.h"

namespace morvane::windowed {

template <class Bands, class Cells>
void BufferFrontEnd::draw(const Grid<Colour>& C, std::int16_t GRO, Bands bands, Cells cells) {
  const int side = rt::narrow<int>(GRO);
  const int across = static_cast<int>(std::min<std::int64_t>(side, buffer_.W()));
  const int down = static_cast<int>(std::min<std::int64_t>(side, buffer_.H()));
  // Band by band, each column's marked cells in the band: the buffer rows of a band stay
  // in the cache while the columns write into them. Every pixel is written at most once;
  // the order shows nowhere.
  for (int k = 0; k < ColourChanges::kBands; ++k) {
    const std::uint64_t within = ColourChanges::cellsWithin(k, down);
    if (within == 0) continue;
    const int first = ColourChanges::firstY(k);
    for (int x = 1; x <= across; ++x) {
      if ((bands(x) >> k & 1) == 0) continue;
      const std::uint64_t marked = cells(x, k) & within;
      if (marked == 0) continue;
      // From the first marked cell on (the band may begin above the picture).
      const int start = std::countr_zero(marked);
      buffer_.setColumn(static_cast<std::uint32_t>(x - 1), static_cast<std::uint32_t>(first + start - 1),
                        &C(x, first + start), marked >> start);
    }
  }
  buffer_.SETBUFFB(static_cast<std::uint32_t>(across), static_cast<std::uint32_t>(down));
  drawnAll_ = true;
}

void BufferFrontEnd::display(const Grid<Colour>& C, std::int16_t GRO) {
  draw(C, GRO, [](int) { return ~std::uint32_t{0}; }, [](int, int) { return ~std::uint64_t{0}; });
}

void BufferFrontEnd::displayChanged(const Grid<Colour>& C, std::int16_t GRO,
                                    const ColourChanges& changed) {
  if (!drawnAll_) {
    display(C, GRO);
    return;
  }
  draw(C, GRO, [&changed](int x) { return changed.bands(x); },
       [&changed](int x, int k) { return changed.cells(x, k); });
}

}  // namespace morvane::windowed
