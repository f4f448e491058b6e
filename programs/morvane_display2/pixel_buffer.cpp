#include "pixel_buffer.h"

#include <algorithm>
#include <bit>
#include <vector>

#include "runtime/runtime_error.h"

namespace morvane::windowed {

PixelBuffer::~PixelBuffer() { display::RELEASEBMP(SS_); }

std::uint32_t PixelBuffer::rowStride(std::uint32_t W) {
  const std::uint32_t bytes = rt::add(rt::mul(3u, W), 3u);
  return rt::mul(bytes / 4u, 4u);
}

void PixelBuffer::INITBMI() {
  BMI_ = {};
  plat::BITMAPINFOHEADER& h = BMI_.bmiHeader;
  h.biSize = sizeof(plat::BITMAPINFOHEADER);
  h.biWidth = rt::narrow<plat::LONG>(display::GETWIDTH());
  h.biHeight = rt::narrow<plat::LONG>(display::GETHEIGHT());
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biCompression = plat::BI_RGB;
}

void PixelBuffer::INITSCR() {
  W_ = display::GETWIDTH();
  H_ = display::GETHEIGHT();
  stride_ = rowStride(W_);
  SC_ = {};
  SC_.WIDTH = W_;
  SC_.HEIGHT = H_;
  SC_.COLOR = display::BLACK;
  display::RELEASEBMP(SS_);
  SS_ = display::CREATEBMP(&SC_);
  written_ = display::DirtyTiles(rt::narrow<std::int32_t>(W_), rt::narrow<std::int32_t>(H_));
  written_.markAll();  // a new SS has none of the picture yet
}

void PixelBuffer::INITBUFFB() {
  BUFFLEN_ = rt::mul(rt::mul(H_, W_), 4u);
  BUFFB_.assign(BUFFLEN_, 0);
  written_.markAll();  // SS may still hold an earlier picture
}

void PixelBuffer::setColumn(std::uint32_t X, std::uint32_t Y, const std::uint32_t* colours,
                            std::uint64_t cells) {
  if (cells == 0) return;
  // The first and last pixels in the picture put every pixel between them there.
  const int lowest = std::countr_zero(cells);
  const int highest = 63 - std::countl_zero(cells);
  rt::index<std::int64_t>(X, 0, std::int64_t{W_} - 1);
  rt::index<std::int64_t>(std::int64_t{Y} + lowest, 0, std::int64_t{H_} - 1);
  rt::index<std::int64_t>(std::int64_t{Y} + highest, 0, std::int64_t{H_} - 1);
  // Rows run bottom-up: going down the picture goes back one row of the buffer.
  const std::size_t stride = stride_;  // held apart from the object the byte stores may alias
  std::uint8_t* const top = BUFFB_.data() + stride * (H_ - 1 - Y) + 3 * std::size_t{X};
  for (; cells != 0; cells &= cells - 1) {
    const int i = std::countr_zero(cells);
    if (storePixel(top - stride * static_cast<std::size_t>(i), colours[i])) written_.markPixel(X, Y + i);
  }
}

void PixelBuffer::SETBUFFB(std::uint32_t across, std::uint32_t down) {
  const std::vector<plat::RECT> transfer = written_.rects();  // the tiles to transfer into SS
  written_.clear();
  const bool whole = copiedOnto_ != display::state.mainBuilds || copiedAcross_ != across ||
                     copiedDown_ != down;  // the main surface has not got the square yet
  if (transfer.empty() && !whole) return;
  // One transfer per changed part, not one clipped to them all: Windows converts the
  // whole bounding box of the clip region into SS's format before clipping, which for
  // changes strewn over the square is the square itself. Rows count from the bottom in
  // the buffer: a part's lower-left corner is H - bottom rows up.
  for (const plat::RECT& r : transfer) {
    plat::SetDIBitsToDevice(SS_->DC, r.left, r.top, static_cast<plat::DWORD>(r.right - r.left),
                            static_cast<plat::DWORD>(r.bottom - r.top), r.left,
                            rt::narrow<int>(H_) - r.bottom, 0, H_, BUFFB_.data(), &BMI_,
                            plat::DIB_RGB_COLORS);
  }
  copiedOnto_ = display::state.mainBuilds;
  copiedAcross_ = across;
  copiedDown_ = down;
  // The parts of SS to copy onto the main surface: within the square.
  const plat::LONG right = rt::narrow<plat::LONG>(std::min(across, W_));
  const plat::LONG bottom = rt::narrow<plat::LONG>(std::min(down, H_));
  std::vector<plat::RECT> copy;
  if (whole) {
    copy.push_back(plat::RECT{0, 0, right, bottom});
  } else {
    for (plat::RECT r : transfer) {
      r.right = std::min(r.right, right);
      r.bottom = std::min(r.bottom, bottom);
      if (r.left < r.right && r.top < r.bottom) copy.push_back(r);
    }
  }
  if (copy.empty()) return;
  const plat::HDC main = display::state._PMAIN->DC;
  display::drawWithin(main, copy, [&](const plat::RECT& all) {
    const int w = all.right - all.left;
    const int h = all.bottom - all.top;
    plat::StretchBlt(main, all.left, all.top, w, h, SS_->DC, all.left, all.top, w, h,
                     plat::SRCCOPY);
  });
  plat::GdiFlush();  // the main surface's pixels are read in place
  for (const plat::RECT& r : copy) {
    display::noteDrawn(display::state._PMAIN, r.left, r.top, r.right, r.bottom);
  }
}

}  // namespace morvane::windowed
