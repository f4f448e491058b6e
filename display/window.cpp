// The window, its procedure, the user message queue, the message pump and presenting.
#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "display_internal.h"
#include "runtime/runtime_error.h"

namespace display {

namespace rt = morvane::rt;

namespace {

constexpr const char* kClassName = "DefaultClass";

// Caption, system menu, sizing frame, minimise and maximise boxes, visible from the start.
constexpr plat::DWORD kWindowStyle = plat::WS_VISIBLE | plat::WS_OVERLAPPEDWINDOW;
static_assert(kWindowStyle == 0x10CF0000);

// The ring position after `position`: from _MSUSRMAX back to 1.
std::uint32_t nextUserSlot(std::uint32_t position) {
  const std::uint32_t next = rt::add(position, 1u);
  return next > _MSUSRMAX ? 1 : next;
}

// WM_CREATE: the window is alive; the clock counts from now.
void onCreate(plat::HWND HW) {
  plat::DragAcceptFiles(HW, plat::kTrue);
  plat::timeBeginPeriod(1);
  state._WINB = true;
  // The counter's own reading, so that a second window restarts the clock at 0 as well.
  state._TBEGIN = counterSeconds();
}

// WM_SETCURSOR: the arrow over the client area, both edges included.
void onSetCursor() {
  const std::int32_t x = GETMOUSEPOSX();
  const std::int32_t y = GETMOUSEPOSY();
  if (0 <= x && x <= state._W && 0 <= y && y <= state._H) {
    plat::SetCursor(plat::LoadCursorA(0, plat::IDC_ARROW));
  }
}

// The MK_ bits of the mouse buttons.
constexpr plat::WPARAM kButtonsHeld = plat::MK_LBUTTON | plat::MK_RBUTTON | plat::MK_MBUTTON |
                                      plat::MK_XBUTTON1 | plat::MK_XBUTTON2;

// A mouse button went down or up, the buttons held after it in WP: the window holds the
// pointer's capture while any is held, so that the release reaches it, and moves keep
// coming, wherever the pointer goes.
void onButton(plat::WPARAM WP) {
  if ((WP & kButtonsHeld) != 0) {
    plat::SetCapture(state._HW);
  } else {
    plat::ReleaseCapture();
  }
}

// WM_NCACTIVATE: bring a minimised window back when it is activated.
void onNcActivate(plat::WPARAM WP) {
  if ((WP & 11) != 0 && plat::IsIconic(state._HW)) {
    plat::ShowWindow(state._HW, plat::SW_SHOW);
    plat::ShowWindow(state._HW, plat::SW_RESTORE);
    plat::SetForegroundWindow(state._HW);
  }
}

// WM_USER: appended to the user queue; with the ring full the oldest entry is overwritten.
void queueUserMessage(plat::UINT UM, plat::WPARAM WP, plat::LPARAM LP) {
  plat::MSG& entry = state._MSUSR[state._MSUSRI];
  entry.message = UM;
  entry.wParam = WP;
  entry.lParam = LP;
  state._MSUSRI = nextUserSlot(state._MSUSRI);
}

// Whether the `n` pixel words at `row` hold `pixel` (their top bytes ignored): four
// words at a time, the release builds not vectorising the plain loop.
bool rowHolds(const std::uint32_t* row, std::int64_t n, std::uint32_t pixel) {
  using Lanes = std::uint32_t __attribute__((vector_size(16)));
  Lanes hits{};
  std::int64_t i = 0;
  for (; i + 4 <= n; i += 4) {
    Lanes words;
    std::memcpy(&words, row + i, sizeof words);
    hits |= (words & 0xFFFFFFu) == pixel;  // all ones where equal
  }
  bool found = (hits[0] | hits[1] | hits[2] | hits[3]) != 0;
  for (; i < n; ++i) found |= (row[i] & 0xFFFFFFu) == pixel;
  return found;
}

// Whether the main surface holds a pixel of colour `key` in one of `parts` (which lie on
// it); true when its pixels cannot be read.
bool mainHolds(plat::COLORREF key, std::span<const plat::RECT> parts) {
  if (state.mainPixels == nullptr) return true;
  const std::uint32_t pixel = swapRedBlue(key);
  const std::size_t width = recordOf(state._PMAIN).WIDTH;
  for (const plat::RECT& r : parts) {
    for (plat::LONG y = r.top; y < r.bottom; ++y) {
      const std::uint32_t* row = state.mainPixels + width * static_cast<std::size_t>(y);
      if (rowHolds(row + r.left, r.right - r.left, pixel)) return true;
    }
  }
  return false;
}

// Shows the unshown tiles of the main surface in the window: one copy with the main
// surface's colour as the key, within those tiles. Where no pixel there has the key
// colour, a plain copy gives the same picture, and costs far less on Windows.
void showUnshown() {
  const plat::COLORREF key = recordOf(state._PMAIN).COLOR & 0xFFFFFFu;
  const std::vector<plat::RECT> parts = state.unshown.rects();
  const plat::HDC main = dcOf(state._PMAIN);
  const bool keyed = mainHolds(key, parts);
  drawWithin(state._DC, parts, [&](const plat::RECT& all) {
    const int w = all.right - all.left;
    const int h = all.bottom - all.top;
    if (keyed) {
      plat::GdiTransparentBlt(state._DC, all.left, all.top, w, h, main, all.left, all.top, w, h,
                              key);
    } else {
      plat::StretchBlt(state._DC, all.left, all.top, w, h, main, all.left, all.top, w, h,
                       plat::SRCCOPY);
    }
  });
  plat::GdiFlush();  // before GETPIXEL or SETPIXEL touch the pixels
}

}  // namespace

void CREATEWIN(std::uint32_t W, std::uint32_t H) {
  const rt::LibraryCall call(__builtin_return_address(0));
  CREATEWIN(W, H, BLACK);
}

void CREATEWIN(std::uint32_t W, std::uint32_t H, Colour C) {
  const rt::LibraryCall call(__builtin_return_address(0));
  CREATEWIN(W, H, WHITE, C);
}

void CREATEWIN(std::uint32_t W, std::uint32_t H, Colour CFG, Colour CBG) {
  const rt::LibraryCall call(__builtin_return_address(0));
  state._W = rt::narrow<std::int32_t>(W);
  state._H = rt::narrow<std::int32_t>(H);
  state._X = MAX(0, rt::sub(GETSCRWIDTH(), state._W) / 2);
  state._Y = MAX(0, rt::sub(GETSCRHEIGHT(), state._H) / 2);
  state._CBG = CBG;
  state._CFG = CFG;
  WININIT();
  plat::SetBkMode(state._DC, plat::TRANSPARENT);
  CLEAR();
}

void SETTITLE(std::string_view S) {
  const rt::LibraryCall call(__builtin_return_address(0));
  plat::SetWindowTextA(state._HW, std::string(S).c_str());
}

void WININIT() {
  WINREGISTER();
  WINCREATE();
  WINCREATEMAIN();
}

plat::ATOM WINREGISTER() {
  state._WC = plat::WNDCLASSA{};
  state._WC.style = 0;
  state._WC.lpfnWndProc = WNDPROC;
  state._WC.hInstance = plat::GetModuleHandleA(nullptr);
  state._WC.hbrBackground = plat::CreateSolidBrush(state._CBG);
  state._WC.lpszClassName = kClassName;
  return plat::RegisterClassA(&state._WC);
}

void WINCREATE() {
  // The platform knows the real decoration of the style (on Windows it can be wider
  // than the frame metrics say), so the client area gets exactly the size asked for.
  plat::RECT decoration{0, 0, 0, 0};
  plat::AdjustWindowRectEx(&decoration, kWindowStyle, plat::kFalse, 0);
  const std::int32_t outerWidth = rt::add(state._W, rt::sub(decoration.right, decoration.left));
  const std::int32_t outerHeight = rt::add(state._H, rt::sub(decoration.bottom, decoration.top));
  // Before the platform makes the client area's picture.
  checkPictureSize(static_cast<std::uint32_t>(state._W), static_cast<std::uint32_t>(state._H));
  state._W = outerWidth;
  state._H = outerHeight;
  state._HW = plat::CreateWindowExA(0, kClassName, nullptr, kWindowStyle, state._X, state._Y,
                                    state._W, state._H, 0, 0, plat::GetModuleHandleA(nullptr),
                                    nullptr);
  // A program without its window has nothing to show and no way to be closed by its user.
  if (state._HW == 0) rt::fail(rt::RuntimeError::kRangeCheck);
}

void WINCREATEMAIN() {
  RELEASEBMP();
  state._DC = plat::GetDC(state._HW);
  state._MSCR = BITMAP{state._HW, state._DC, rt::narrow<std::uint32_t>(state._W),
                       rt::narrow<std::uint32_t>(state._H), TRANSPARENT};
  state._PMSCR = &state._MSCR;
  state._PMAIN = createMainSurface();
  state._MAIN = *state._PMAIN;
  ++state.mainBuilds;
  // A new surface: the window shows what the old one held.
  state.unshown = DirtyTiles(rt::narrow<std::int32_t>(recordOf(state._PMAIN).WIDTH),
                             rt::narrow<std::int32_t>(recordOf(state._PMAIN).HEIGHT));
  state.unshown.markAll();
  SETFONT();
  if (state._DRAW != nullptr) state._DRAW();
}

plat::LRESULT MORVANE_CALLBACK WNDPROC(plat::HWND HW, plat::UINT UM, plat::WPARAM WP, plat::LPARAM LP) {
  switch (UM) {
    case plat::WM_CREATE:
      onCreate(HW);
      break;
    case plat::WM_DESTROY:
      plat::timeEndPeriod(1);
      state._WINB = false;
      break;
    case plat::WM_MOVE:
      if (state._DRAW != nullptr) state._DRAW();
      break;
    case plat::WM_SIZE: {
      const auto size = static_cast<std::uint32_t>(LP);  // client width low, height high
      state._W = static_cast<std::int32_t>(size & 0xFFFFu);
      state._H = static_cast<std::int32_t>(size >> 16);
      WINCREATEMAIN();
      break;
    }
    case plat::WM_PAINT:  // Windows lost part of the picture: the next FRESHWIN shows it all
      state.unshown.markAll();
      break;
    case plat::WM_SETCURSOR:
      onSetCursor();
      break;
    case plat::WM_NCACTIVATE:
      onNcActivate(WP);
      break;
    case plat::WM_LBUTTONDOWN:
    case plat::WM_LBUTTONUP:
    case plat::WM_RBUTTONDOWN:
    case plat::WM_RBUTTONUP:
    case plat::WM_MBUTTONDOWN:
    case plat::WM_MBUTTONUP:
    case plat::WM_XBUTTONDOWN:
    case plat::WM_XBUTTONUP:
      onButton(WP);
      break;
    case plat::WM_USER:
      queueUserMessage(UM, WP, LP);
      break;
    default:
      break;
  }
  return plat::DefWindowProcA(HW, UM, WP, LP);
}

bool CUSTOMMSG() {
  const rt::LibraryCall call(__builtin_return_address(0));
  plat::MSG& entry = state._MSUSR[state._MSI];
  if (entry.message == 0) {
    // Nothing pending. After an overflow the read position trails the write position
    // by the number of overwritten entries; catching up here keeps new entries from
    // waiting until the writer has gone round the whole ring again.
    state._MSI = state._MSUSRI;
    return false;
  }
  state._MS = entry;
  entry.message = 0;
  state._MSI = nextUserSlot(state._MSI);
  return true;
}

bool ISNEXTMSG() {
  const rt::LibraryCall call(__builtin_return_address(0));
  if (CUSTOMMSG()) return true;
  if (!plat::PeekMessageA(&state._MS, state._HW, 0, 0, plat::PM_REMOVE)) return false;
  SENDMSG();
  return true;
}

void SENDMSG() {
  const rt::LibraryCall call(__builtin_return_address(0));
  plat::TranslateMessage(&state._MS);
  plat::DispatchMessageA(&state._MS);
}

void FRESHWIN() {
  const rt::LibraryCall call(__builtin_return_address(0));
  if (!state.unshown.empty()) showUnshown();
  state.unshown.clear();
  ADDFPS();
}

}  // namespace display
