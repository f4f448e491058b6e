/*
 * Tracks which 16-pixel tiles of a picture were drawn on, and turns them into rectangles for a
 * clip region. markPixel, markRect and markAll set one byte per tile. rects() scans each tile row
 * into runs and merges matching runs of adjacent rows into taller rectangles. regionOf packs those
 * rectangles into a region via ExtCreateRegion, with boundsOf as its bounding box. The any_ flag
 * lets clear() and rects() skip a picture with nothing drawn.
 */
#include "dirty_tiles.h"

#include <algorithm>
#include <cstring>

namespace display {

// Negative sizes count as 0, and columns and rows round up: a width of 500 gives (500 + 15) >> 4 =
// 32 columns, the last one 4 pixels wide.
DirtyTiles::DirtyTiles(std::int32_t width, std::int32_t height)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      columns_((static_cast<std::uint32_t>(width_) + kTile - 1) >> kShift),
      rows_((static_cast<std::uint32_t>(height_) + kTile - 1) >> kShift),
      tiles_(std::size_t{columns_} * rows_, 0) {}

void DirtyTiles::markRect(std::int64_t left, std::int64_t top, std::int64_t right,
                          std::int64_t bottom) {
  // Clamping first keeps tile indices inside the grid; an empty or wholly off-picture rectangle
  // returns without setting any_.
  left = std::max<std::int64_t>(left, 0);
  top = std::max<std::int64_t>(top, 0);
  right = std::min<std::int64_t>(right, width_);
  bottom = std::min<std::int64_t>(bottom, height_);
  if (left >= right || top >= bottom) return;
  // The last tile comes from the last pixel, right - 1: left 10, right 40 marks tiles 0 to 2,
  // since pixel 39 lies in tile 2 (32..47).
  const std::int64_t i0 = left >> kShift, i1 = (right - 1) >> kShift;
  const std::int64_t j0 = top >> kShift, j1 = (bottom - 1) >> kShift;
  for (std::int64_t j = j0; j <= j1; ++j) {
    // A row's tiles are contiguous bytes, so each tile row of the range takes one memset.
    std::memset(&tiles_[static_cast<std::size_t>(j * columns_ + i0)], 1,
                static_cast<std::size_t>(i1 - i0 + 1));
  }
  any_ = true;
}

void DirtyTiles::clear() {
  // Skips the fill when nothing was marked since the last clear.
  if (!any_) return;
  std::fill(tiles_.begin(), tiles_.end(), std::uint8_t{0});
  any_ = false;
}

std::vector<plat::RECT> DirtyTiles::rects() const {
  std::vector<plat::RECT> out;
  if (!any_) return out;
  std::size_t band = 0;  // the first rectangle of the band above (all share its top and bottom)
  for (std::uint32_t j = 0; j < rows_; ++j) {
    const std::uint8_t* row = &tiles_[std::size_t{j} * columns_];
    const auto top = static_cast<plat::LONG>(j << kShift);
    const plat::LONG bottom = std::min<plat::LONG>(top + kTile, height_);
    const std::size_t first = out.size();
    // Each run of marked tiles becomes a rectangle, its right edge clipped to width_ because the
    // last tile may be narrower.
    for (std::uint32_t i = 0; i < columns_;) {
      if (row[i] == 0) {
        ++i;
        continue;
      }
      std::uint32_t end = i;
      while (end < columns_ && row[end] != 0) ++end;
      out.push_back(plat::RECT{static_cast<plat::LONG>(i << kShift), top,
                               std::min<plat::LONG>(static_cast<plat::LONG>(end << kShift), width_),
                               bottom});
      i = end;
    }
    // A row of runs like the band right above it makes that band taller instead.
    const std::size_t count = out.size() - first;
    // A merge needs the same run count, a band ending exactly at this row's top (an unmarked row
    // between them breaks it) and equal left and right for each pair; the first row with runs
    // never merges, as band and first are both 0.
    const bool sameAsAbove =
        count > 0 && first - band == count && out[band].bottom == top &&
        std::equal(out.begin() + static_cast<std::ptrdiff_t>(band),
                   out.begin() + static_cast<std::ptrdiff_t>(first),
                   out.begin() + static_cast<std::ptrdiff_t>(first),
                   [](const plat::RECT& a, const plat::RECT& b) {
                     return a.left == b.left && a.right == b.right;
                   });
    if (sameAsAbove) {
      // This row's rectangles are dropped and the band takes its bottom; band is unchanged, so a
      // further matching row extends it again.
      out.resize(first);
      for (std::size_t k = band; k < first; ++k) out[k].bottom = bottom;
    } else if (count > 0) {
      band = first;
    }
  }
  return out;
}

plat::RECT boundsOf(std::span<const plat::RECT> rects) {
  plat::RECT b{0, 0, 0, 0};
  bool first = true;
  for (const plat::RECT& r : rects) {
    // Empty rectangles are skipped so they cannot pull the bounds towards them.
    if (r.left >= r.right || r.top >= r.bottom) continue;
    if (first) {
      b = r;
      first = false;
      continue;
    }
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

plat::HRGN regionOf(std::span<const plat::RECT> rects) {
  // The region data: the header, then the rectangles, in one block of RECT-aligned words.
  constexpr std::size_t kHeaderRects = sizeof(plat::RGNDATAHEADER) / sizeof(plat::RECT);
  // The header must span a whole number of RECTs so the rectangles follow it directly in the same
  // RECT-aligned vector.
  static_assert(sizeof(plat::RGNDATAHEADER) == kHeaderRects * sizeof(plat::RECT));
  std::vector<plat::RECT> data(kHeaderRects + rects.size());
  plat::RGNDATAHEADER header{};
  header.dwSize = sizeof(plat::RGNDATAHEADER);
  header.iType = plat::RDH_RECTANGLES;
  header.nCount = static_cast<plat::DWORD>(rects.size());
  header.nRgnSize = static_cast<plat::DWORD>(rects.size() * sizeof(plat::RECT));
  header.rcBound = boundsOf(rects);
  std::memcpy(data.data(), &header, sizeof header);
  std::copy(rects.begin(), rects.end(), data.begin() + kHeaderRects);
  // The size is in bytes, header included; no transform is passed.
  return plat::ExtCreateRegion(nullptr, static_cast<plat::DWORD>(data.size() * sizeof(plat::RECT)),
                               reinterpret_cast<const plat::RGNDATA*>(data.data()));
}

}  // namespace display
