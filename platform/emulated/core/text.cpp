// Fonts and text: the built-in bitmap faces measured and drawn on contexts.
#include <algorithm>
#include <cstdlib>
#include <strings.h>

#include "core/state.h"
#include "runtime/runtime_error.h"

namespace morvane::plat {

using core::Dc;

namespace {

// The face CreateFontA picks: by name when it names one, else the one nearest in height.
const fonts::BitmapFont& chooseFace(int height, const char* faceName) {
  // A face named VGA8 or VGA16 (any letter case) wins over the height.
  if (faceName && strcasecmp(faceName, "VGA8") == 0) return fonts::vga8();
  if (faceName && strcasecmp(faceName, "VGA16") == 0) return fonts::vga16();
  // The absolute value is taken in 64 bits so that INT_MIN does not overflow. A height of 0 or 12
  // and up gives VGA16. For example, -10 becomes 10 and picks VGA8.
  const std::int64_t h = std::abs(std::int64_t{height});
  return h != 0 && h < 12 ? fonts::vga8() : fonts::vga16();
}

// The face a context measures and draws with.
const fonts::BitmapFont& faceOf(const Dc& d) { return d.face ? *d.face : fonts::vga16(); }

// Draws the part inside `bounds` (which lies on the surface) of one character cell at
// (x, y); returns that part.
RECT drawCell(core::Surface& s, const fonts::BitmapFont& f, unsigned char c, std::int64_t x,
              int y, std::uint32_t fg, const std::uint32_t* bg, const RECT& bounds) {
  // The cell's left and right edges are clamped to [-width, surface width] before narrowing to
  // LONG, so a far-off 64-bit x still yields an empty cell. For example, with x = -3 and width 8
  // the cell spans -3..5, and bounds starting at 0 cut it to 0..5.
  const RECT cell = core::intersect(
      bounds, RECT{static_cast<LONG>(std::clamp<std::int64_t>(x, -f.width, s.width)), y,
                   static_cast<LONG>(std::clamp<std::int64_t>(x + f.width, 0, s.width)),
                   static_cast<LONG>(std::int64_t{y} + f.height)});
  for (LONG py = cell.top; py < cell.bottom; ++py) {
    for (LONG px = cell.left; px < cell.right; ++px) {
      // Since the cell lies within [x, x + width), px - x is the glyph column. In the example
      // above, columns 3..7 are drawn.
      if (f.pixel(c, static_cast<int>(px - x), py - y)) {
        s.at(px, py) = fg;
      } else if (bg) {
        s.at(px, py) = *bg;
      }
    }
  }
  return cell;
}

}  // namespace

// Only the height and the face name choose the font; every other argument is ignored.
HFONT CreateFontA(int height, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                  DWORD, const char* faceName) {
  auto font = std::make_shared<core::Font>();
  font->face = &chooseFace(height, faceName);
  return core::platform().fonts.add(std::move(font));
}

BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* tm) {
  const Dc* d = core::platform().dcs.get(dc);
  if (!d || !tm) return kFalse;
  const fonts::BitmapFont& f = faceOf(*d);
  // A 16-row face gets descent 4 and ascent 12; an 8-row face gets 2 and 6.
  const LONG descent = f.height / 4;  // the VGA faces put their baseline a quarter up the cell
  *tm = TEXTMETRICA{};
  tm->tmHeight = f.height;
  tm->tmAscent = f.height - descent;
  tm->tmDescent = descent;
  tm->tmAveCharWidth = f.width;
  tm->tmMaxCharWidth = f.width;
  tm->tmWeight = 400;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0;
  tm->tmLastChar = 255;
  tm->tmDefaultChar = '?';
  tm->tmBreakChar = ' ';
  tm->tmPitchAndFamily = 0x30;  // modern family, fixed pitch
  tm->tmCharSet = 0;            // ANSI
  return kTrue;
}

BOOL GetTextExtentPointA(HDC dc, const char* text, int count, SIZE* size) {
  const Dc* d = core::platform().dcs.get(dc);
  if (!d || !size || count < 0 || (!text && count > 0)) return kFalse;
  const fonts::BitmapFont& f = faceOf(*d);
  *size = SIZE{rt::mul<LONG>(f.width, count), f.height};
  return kTrue;
}

BOOL TextOutA(HDC dc, int x, int y, const char* text, int count) {
  Dc* d = core::platform().dcs.get(dc);
  if (!d || !d->target || count < 0 || (!text && count > 0)) return kFalse;
  const fonts::BitmapFont& f = faceOf(*d);
  // The top byte of the COLORREF is masked off so it never reaches the stored pixel.
  const std::uint32_t fg = core::toNative(d->textColor & 0xFFFFFFu);
  const std::uint32_t bgPixel = core::toNative(d->bkColor & 0xFFFFFFu);
  const std::uint32_t* bg = d->bkMode == OPAQUE ? &bgPixel : nullptr;
  core::drawClipped(*d, [&](const RECT& bounds) {
    RECT drawn = core::kEmptyRect;
    for (int i = 0; i < count; ++i) {
      // The cell position is computed in 64 bits so a long string far to the right does not
      // overflow int.
      const std::int64_t cellX = std::int64_t{x} + std::int64_t{f.width} * i;
      // Later cells lie further right, so the loop can stop at the first cell past the bounds.
      if (cellX >= bounds.right) break;
      drawn = core::unite(drawn, drawCell(*d->target, f, static_cast<unsigned char>(text[i]),
                                          cellX, y, fg, bg, bounds));
    }
    return drawn;
  });
  // The text is noted once, over its whole box, however much of it was visible; noteText clips the
  // box to the surface.
  if (count > 0) {
    const core::PictureChange change(*d);
    core::noteText(*d->target, core::rectAt(x, y, std::int64_t{f.width} * count, f.height),
                   std::string_view(text, static_cast<std::size_t>(count)));
  }
  return kTrue;
}

// The text is recorded as said, without drawing any pixels, so coverText keeps it when fills or
// copies draw over its box.
BOOL NoteWindowText(HWND hwnd, const RECT* box, const char* text, int count) {
  if (!box || count < 0 || (!text && count > 0)) return kFalse;
  const std::shared_ptr<core::Window> w = core::platform().windows.share(hwnd);
  if (!w || !w->alive) return kFalse;
  // The lock is taken because the picture's texts change here, and drivers read pictures under
  // this mutex.
  std::lock_guard lock(pictureMutex());
  core::noteText(w->picture, *box, std::string_view(text, static_cast<std::size_t>(count)), true);
  return kTrue;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) {
  Dc* d = core::platform().dcs.get(dc);
  if (!d) return CLR_INVALID;
  return std::exchange(d->textColor, colour);
}

COLORREF SetBkColor(HDC dc, COLORREF colour) {
  Dc* d = core::platform().dcs.get(dc);
  if (!d) return CLR_INVALID;
  return std::exchange(d->bkColor, colour);
}

int SetBkMode(HDC dc, int mode) {
  Dc* d = core::platform().dcs.get(dc);
  // Any mode other than OPAQUE or TRANSPARENT returns 0 and leaves the current mode unchanged.
  if (!d || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  return std::exchange(d->bkMode, mode);
}

}  // namespace morvane::plat
