// The parts of a picture drawn on since it was last shown, kept as a grid of
// square tiles, and the clip region that carries exactly those parts in one blit.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform.h"

namespace display {

namespace plat = morvane::plat;

// Which tiles of a width by height picture hold pixels drawn since clear(). A tile
// is kTile by kTile pixels, tile (i, j) covering pixels x = kTile*i .. kTile*i + kTile - 1
// and y = kTile*j .. likewise (the last column and row of tiles end at the picture's
// edge). Layout: one byte per tile, 1 = drawn on, row j of tiles from byte columns()*j.
class DirtyTiles {
 public:
  static constexpr int kShift = 4;            // log2 of the tile side
  static constexpr int kTile = 1 << kShift;   // tile side in pixels

  // No picture: nothing can be marked.
  DirtyTiles() = default;

  // A picture of `width` by `height` pixels (each 0 .. 2^31 - 1) with nothing drawn on.
  DirtyTiles(std::int32_t width, std::int32_t height);

  // Marks the tile of pixel (x, y), which lies on the picture.
  void markPixel(std::uint32_t x, std::uint32_t y) {
    tiles_[(y >> kShift) * columns_ + (x >> kShift)] = 1;
    any_ = true;
  }

  // Marks every tile that pixels left..right-1, top..bottom-1 touch; parts off the
  // picture are left out.
  void markRect(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom);

  // Marks the whole picture.
  void markAll() { markRect(0, 0, width_, height_); }

  // Marks nothing.
  void clear();

  // Whether no tile is marked.
  bool empty() const { return !any_; }

  // The marked part as disjoint rectangles in y-x banded order (rows of rectangles
  // from the top, each row from the left, every rectangle within the picture): each
  // row of tiles gives its runs of marked tiles, and a run with the same left and
  // right as one in the row above extends that rectangle downwards.
  std::vector<plat::RECT> rects() const;

 private:
  std::int32_t width_ = 0;        // picture width in pixels
  std::int32_t height_ = 0;       // picture height in pixels
  std::uint32_t columns_ = 0;     // tiles per row: width / kTile rounded up
  std::uint32_t rows_ = 0;        // rows of tiles: height / kTile rounded up
  std::vector<std::uint8_t> tiles_;  // columns_ * rows_ marks, as laid out above
  bool any_ = false;              // whether some tile is marked
};

// The smallest rectangle holding every rectangle of `rects` (all empty: {0, 0, 0, 0}).
plat::RECT boundsOf(std::span<const plat::RECT> rects);

// Draws on the rectangles `rects` of `dc` (disjoint, in y-x banded order as
// DirtyTiles::rects gives them) and nowhere else, in one call: draw(bounds) draws on
// `bounds`, the rectangle holding them all, and with more than one rectangle the clip
// region of `dc` is made of them meanwhile. When the region cannot be made, `draw` runs
// unclipped: it draws more, never less. Nothing is drawn for no rectangle.
template <class Draw>
void drawWithin(plat::HDC dc, std::span<const plat::RECT> rects, Draw draw);

// The clip region of `rects` (as for drawWithin); 0 when it cannot be made.
plat::HRGN regionOf(std::span<const plat::RECT> rects);

template <class Draw>
void drawWithin(plat::HDC dc, std::span<const plat::RECT> rects, Draw draw) {
  if (rects.empty()) return;
  if (rects.size() == 1) {
    draw(rects.front());
    return;
  }
  const plat::HRGN region = regionOf(rects);
  if (region != 0) plat::SelectClipRgn(dc, region);
  draw(boundsOf(rects));
  if (region == 0) return;
  plat::SelectClipRgn(dc, 0);
  plat::DeleteObject(region);
}

}  // namespace display
