/*
 * Keeps two packed bit planes: A, the live generation, and B, where a step is written before
 * commit swaps it in. Each plane records a row and column extent that only grows and bounds where
 * live bits may be. set and wrapMargin edit A and widen its extent. step lets the kernel compute B
 * over 1..gro and then copies the rest of A's covered area into B, so the swap in commit keeps the
 * margins. A cached population, keyed by populationGro_, is cleared by every change to A.
 */
#include "cell_world.h"

#include <algorithm>
#include <utility>

namespace morvane {

using namespace packed;

// Extents never shrink, so they stay an over-estimate after cells die.
void CellWorld::Plane::cover(int rowCount, int columnCount) {
  rows = std::max(rows, rowCount);
  columns = std::max(columns, columnCount);
}

CellWorld::CellWorld(const Kernel& kernel) : kernel_(&kernel) {
  // The trailing () zero-fills the aligned words, so every cell starts dead.
  current_.words.reset(new (kPlaneAlignment) std::uint64_t[kPlaneWords]());
  next_.words.reset(new (kPlaneAlignment) std::uint64_t[kPlaneWords]());
}

void CellWorld::set(int x, int y, bool alive) {
  std::uint64_t& word = current_.words[wordIndex(x, wordOf(y))];
  const std::uint64_t mask = std::uint64_t{1} << bitOf(y);
  word = alive ? word | mask : word & ~mask;
  // Only a birth can widen the extent. For example, x = 1 with kLow = -4 gives 6 columns.
  if (alive) current_.cover(wordOf(y) + 1, x - kLow + 1);
  populationGro_ = 0;
}

void CellWorld::wrapMargin(int gro) {
  const int high = gro + 5;
  current_.cover(wordOf(high) + 1, high - kLow + 1);
  populationGro_ = 0;
  // Lines: y = -4..0 from y = gro-5..gro-1, then y = gro..gro+4 from y = 1..5.
  if (gro >= 6) {
    copyLines(gro - 5, -4, high);
    copyLines(1, gro, high);
  } else {
    // Sources and targets overlap: cell by cell, in the copies' order.
    for (int j = 1; j <= 5; ++j) {
      // Example: gro = 3 first writes line -4 from line -2, which is itself a target later in this
      // loop, so set/cell order decides which values are read.
      for (int i = kLow; i <= high; ++i) set(i, j - 5, cell(i, j + gro - 6));
    }
    for (int j = 1; j <= 5; ++j) {
      for (int i = kLow; i <= high; ++i) set(i, j + gro - 1, cell(i, j));
    }
  }
  // Columns, over the whole height -4..gro+5 so the corners get the opposite corner.
  const int rows = wordOf(high) + 1;
  // Running after the line copies, the column copies carry the freshly wrapped margin lines along,
  // which fills the corners.
  for (int j = 1; j <= 5; ++j) copyColumn(j + gro - 6, j - 5, rows, high);
  for (int j = 1; j <= 5; ++j) copyColumn(j, j + gro - 1, rows, high);
}

void CellWorld::copyLines(int from, int to, int high) {
  kernel_->copyLines(current_.words.get(), from, to, high - kLow + 1);
}

void CellWorld::copyColumn(int from, int to, int rows, int top) {
  std::uint64_t* words = current_.words.get();
  for (int k = 0; k < rows; ++k) {
    // Only bits for y in kLow..top change; the target's bits above top are kept by the merge
    // below.
    const std::uint64_t copied = rangeMask(k, kLow, top);
    std::uint64_t& target = words[wordIndex(to, k)];
    target = (words[wordIndex(from, k)] & copied) | (target & ~copied);
  }
}

void CellWorld::step(int gro, const CompiledRule& rule) {
  population_ = kernel_->step(current_.words.get(), next_.words.get(), gro, rule);
  populationGro_ = gro;
  // The kernel wrote columns 1..gro of the rows holding 1..gro; everything
  // else that may hold a live cell in either plane is taken over from A.
  const int firstRow = wordOf(1);
  const int lastRow = wordOf(gro);
  // The copy spans both planes' extents, so stale live bits left in B from earlier use are
  // overwritten with A's cells.
  const int rows = std::max({current_.rows, next_.rows, lastRow + 1});
  const int columns = std::max({current_.columns, next_.columns, gro + 1 - kLow});
  const auto copy = [&](int k, int firstColumn, int endColumn) {
    if (endColumn <= firstColumn) return;
    std::copy(&current_.words[wordIndex(kLow, k)] + firstColumn, &current_.words[wordIndex(kLow, k)] + endColumn,
              &next_.words[wordIndex(kLow, k)] + firstColumn);
  };
  for (int k = 0; k < rows; ++k) {
    if (k < firstRow || k > lastRow) {
      copy(k, 0, columns);
    } else {
      // Columns kLow..0, the left margin, sit at offsets 0..-kLow.
      copy(k, 0, 1 - kLow);
      copy(k, gro + 1 - kLow, columns);
    }
  }
  // B's extent becomes A's plus the stepped square, matching what was just copied.
  next_.rows = std::max(current_.rows, lastRow + 1);
  next_.columns = std::max(current_.columns, gro + 1 - kLow);
  pending_ = true;
}

std::int32_t CellWorld::countLive(int gro) const {
  if (populationGro_ == gro) return population_;
  std::int32_t live = 0;
  for (int k = wordOf(1); k <= wordOf(gro); ++k) {
    // Only y in 1..gro of word k is counted; the margin bits are masked off.
    const std::uint64_t rows = rangeMask(k, 1, gro);
    for (int x = 1; x <= gro; ++x) live += __builtin_popcountll(word(x, k) & rows);
  }
  return live;
}

void CellWorld::commit() {
  if (!pending_) return;
  // The old A becomes B, used as scratch until the next step overwrites it.
  std::swap(current_, next_);
  pending_ = false;
  populationGro_ = 0;
}

void CellWorld::colour(ColourPass<std::uint16_t>& pass) const {
  pass.live = current_.words.get();
  kernel_->colour16(pass);
}

void CellWorld::colour(ColourPass<std::uint32_t>& pass) const {
  pass.live = current_.words.get();
  kernel_->colour32(pass);
}

}  // namespace morvane
