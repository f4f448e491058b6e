// Pixel buffers and the pixel operations every context performs on them.
//
// A Surface stores 32-bit pixels as 0x00RRGGBB (blue in the lowest byte), the
// byte order of 32-bit device-independent bitmaps and of the usual X11/SDL
// window surfaces, so presenting a picture is a row copy. The API speaks
// COLORREF (0x00BBGGRR); toNative/fromNative convert between the two.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"

namespace morvane::plat::core {

// Converts a COLORREF (0x00BBGGRR) to the stored pixel layout (0x00RRGGBB).
constexpr std::uint32_t toNative(COLORREF c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

// Converts a stored pixel (0x00RRGGBB) back to a COLORREF (0x00BBGGRR).
constexpr COLORREF fromNative(std::uint32_t p) { return toNative(p); }

// A line of text on a surface: where TextOutA drew it (or a window's owner said it
// drew it otherwise), kept beside the pixels for a backend that offers a window's
// text as text (a web page, to a screen reader). Its bytes are Windows-1252.
struct TextRun {
  RECT box;           // the character cells it covers, on the surface
  std::string text;   // what it says
  bool said = false;  // said by NoteWindowText: its pixels come by other ways, later perhaps
};

// A rectangle of pixels, rows top to bottom, no padding between rows.
struct Surface {
  int width = 0;                      // pixels per row
  int height = 0;                     // rows
  std::vector<std::uint32_t> pixels;  // width * height pixels, 0x00RRGGBB, row-major from the top
  std::vector<TextRun> texts;         // the text drawn on it, oldest first (see noteText)
  std::uint64_t textVersion = 0;      // changes whenever `texts` does

  // TRUE when (x, y) lies on the surface.
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

  // The pixel at (x, y), which must lie on the surface.
  std::uint32_t& at(int x, int y) {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }

  // The rectangle of every pixel on the surface.
  RECT area() const { return RECT{0, 0, width, height}; }

  // Changes the size, keeping the overlapping top-left part and giving new pixels `fill`.
  void resize(int newWidth, int newHeight, std::uint32_t fill);
};

// The most pixels a picture (a bitmap's, a window's client area) may have: a GiB of pixels.
inline constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{1} << 28;

// TRUE when a picture of w by h pixels may be made: no size negative, at most
// kMaxPicturePixels. A larger one is refused before any memory is taken.
constexpr bool pictureFits(std::int64_t w, std::int64_t h) {
  return w >= 0 && h >= 0 && w <= INT32_MAX && h <= INT32_MAX &&
         static_cast<std::uint64_t>(w) * static_cast<std::uint64_t>(h) <= kMaxPicturePixels;
}

// An empty rectangle (nothing to update).
inline constexpr RECT kEmptyRect{0, 0, 0, 0};

// TRUE when the rectangle covers no pixel.
constexpr bool isEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The pixels both rectangles cover (kEmptyRect when none).
RECT intersect(const RECT& a, const RECT& b);

// The smallest rectangle holding both (an empty one adds nothing).
RECT unite(const RECT& a, const RECT& b);

// The rectangle of w by h pixels at (x, y), its edges held to the range of a RECT's.
RECT rectAt(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h);

// `r` clipped to the surface.
RECT clipToSurface(const Surface& s, const RECT& r);

// Fills the part of `r` inside `bounds` (which lies on the surface) with the stored pixel
// `value`; returns the rectangle filled.
RECT fillRect(Surface& s, const RECT& r, std::uint32_t value, const RECT& bounds);

// Geometry of a copy: the source rectangle stretched onto the destination rectangle.
struct BlitGeometry {
  int xd, yd, wd, hd;  // destination rectangle: position and size in pixels
  int xs, ys, ws, hs;  // source rectangle: position and size in pixels
};

// How a blit combines a source pixel into the destination.
enum class BlitMode {
  kCopy,   // the source pixel replaces the destination
  kKeyed,  // as kCopy, except source pixels equal to the key stay out
  kBlend,  // dst = (src * alpha + dst * (255 - alpha)) / 255 per channel, rounded
};

// The combining rule of a blit and its parameter.
struct BlitOp {
  BlitMode mode = BlitMode::kCopy;  // how pixels combine
  std::uint32_t key = 0;            // kKeyed: the stored pixel value left out
  unsigned alpha = 255;             // kBlend: source weight 0..255
};

// Copies src's rectangle onto dst's, stretched by nearest pixel, clipped to `bounds`
// (which lies on dst) and to src (a destination pixel whose source falls outside src is
// left alone). Sizes must not be negative. `src` must not be `dst`: a copy within one
// surface reads from a copy of it. Returns the destination rectangle that was touched.
RECT blit(Surface& dst, const Surface& src, const BlitGeometry& g, const BlitOp& op,
          const RECT& bounds);

// The most lines of text a surface keeps: a program that writes text at ever new places
// keeps its latest ones.
inline constexpr std::size_t kMaxTextRuns = 256;

// Notes that `text` now shows in `box` of the surface (clipped to it): the lines it
// overlaps are gone (drawn over). Nothing when the box lies off the surface. A line
// `said` is one a window's owner says it shows (see TextRun).
void noteText(Surface& s, const RECT& box, std::string_view text, bool said = false);

// Drops the lines of text that `r` covers whole (a fill or a copy drew over them),
// except those said: their pixels may be the very ones drawn.
void coverText(Surface& s, const RECT& r);

// Takes the lines of text a copy brings along: those of `src` that reach into its
// rectangle of `g`, placed where the copy puts them on `dst` (an opaque copy first
// covers what lay there).
void copyText(Surface& dst, const Surface& src, const BlitGeometry& g, bool opaque);

// The surface's lines of text in reading order (top to bottom, then left to right), each
// ended by a newline.
std::string textLines(const Surface& s);

// A region as disjoint rectangles in y-x banded order: rows of bands from the top, each
// band a run of rectangles of the same top and bottom, left to right, none touching
// another, and no band continuing the one above it with the same runs (it is merged into
// it). Every region has exactly one such form.
using Bands = std::vector<RECT>;

// The banded form of the union of `rects`, which may overlap; empty ones add nothing.
Bands bandsOf(std::span<const RECT> rects);

// TRUE when (x, y) lies in the banded region.
bool inBands(const Bands& bands, int x, int y);

}  // namespace morvane::plat::core
