// Clock, pause, frame stamps, window and screen metrics, mouse position.
#include "display_internal.h"
#include "runtime/runtime_error.h"

namespace display {

namespace rt = morvane::rt;

namespace {

// `slot` brought below the ring size by repeated subtraction of it.
std::uint32_t wrapStampSlot(std::uint32_t slot) {
  while (slot >= _MSCNTMAX) slot -= _MSCNTMAX;
  // Callers may pass at most one slot past the end (ADDFPS's increment), so the loop runs at most
  // once there; the loop still reduces any larger value.
  return slot;
}

// The window's outer rectangle; all 0 when the platform gives none.
plat::RECT windowRect() {
  plat::RECT rect{};
  if (!plat::GetWindowRect(state._HW, &rect)) rect = plat::RECT{};
  return rect;
}

// The cursor's screen position.
plat::POINT cursorPos() {
  plat::POINT point{};
  plat::GetCursorPos(&point);
  return point;
}

}  // namespace

// Performance-counter ticks divided by ticks per second give seconds from the counter's own
// origin. For example, 25,000,000 ticks at 10,000,000 per second give 2.5. onCreate stores this in
// _TBEGIN, and GETTIMER subtracts it.
double counterSeconds() {
  std::int64_t frequency = 0;
  std::int64_t count = 0;
  plat::QueryPerformanceFrequency(&frequency);
  plat::QueryPerformanceCounter(&count);
  return static_cast<double>(count) / static_cast<double>(frequency);
}

// Seconds since the window's WM_CREATE, when onCreate reset _TBEGIN.
double GETTIMER() {
  const rt::LibraryCall call(__builtin_return_address(0));
  return counterSeconds() - state._TBEGIN;
}

// T is passed to Sleep unchanged as milliseconds; onCreate's timeBeginPeriod(1) asks for 1 ms
// timer resolution.
void DELAY(std::uint32_t T) {
  const rt::LibraryCall call(__builtin_return_address(0));
  plat::Sleep(T);
}

// Moves to the next stamp slot, then stamps it. FRESHWIN calls this once per presented frame.
void ADDFPS() {
  const rt::LibraryCall call(__builtin_return_address(0));
  state._MSCNTI = rt::add(state._MSCNTI, 1u);
  FRESHFPS();
}

// Stamps the current slot again without advancing, after wrapping an index that ADDFPS pushed to
// _MSCNTMAX back to 0.
void FRESHFPS() {
  const rt::LibraryCall call(__builtin_return_address(0));
  state._MSCNTI = wrapStampSlot(state._MSCNTI);
  state._MSCNT[state._MSCNTI] = GETTIMER();
  dropStaleStamps();
}

void dropStaleStamps() {
  const double newest = state._MSCNT[state._MSCNTI];
  // The newest stamp itself always stays, whatever its value.
  while (state._MSCNTJ != state._MSCNTI && state._MSCNT[state._MSCNTJ] <= newest - 1.0) {
    // Example: with the newest stamp at 5.3 and the oldest at 4.2, then 4.3, then 4.5, the stamps
    // 4.2 and 4.3 (both at or below 4.3) are dropped and _MSCNTJ stops at 4.5. J..I then spans the
    // last second's frames.
    state._MSCNTJ = wrapStampSlot(state._MSCNTJ + 1);
  }
}

std::uint32_t GETWIDTH() {
  const rt::LibraryCall call(__builtin_return_address(0));
  return rt::narrow<std::uint32_t>(state._W);
}

std::uint32_t GETHEIGHT() {
  const rt::LibraryCall call(__builtin_return_address(0));
  return rt::narrow<std::uint32_t>(state._H);
}

std::int32_t GETSCRWIDTH() {
  const rt::LibraryCall call(__builtin_return_address(0));
  return plat::GetSystemMetrics(plat::SM_CXSCREEN);
}

std::int32_t GETSCRHEIGHT() {
  const rt::LibraryCall call(__builtin_return_address(0));
  return plat::GetSystemMetrics(plat::SM_CYSCREEN);
}

std::int32_t GETBORDERTITLE() {
  const rt::LibraryCall call(__builtin_return_address(0));
  return plat::GetSystemMetrics(plat::SM_CYCAPTION);
}

std::int32_t GETBORDERWIDTH() {
  const rt::LibraryCall call(__builtin_return_address(0));
  return plat::GetSystemMetrics(plat::SM_CXFRAME);
}

std::int32_t GETBORDERHEIGHT() {
  const rt::LibraryCall call(__builtin_return_address(0));
  return plat::GetSystemMetrics(plat::SM_CYFRAME);
}

std::int32_t GETPOSX() {
  const rt::LibraryCall call(__builtin_return_address(0));
  // The outer rectangle is in screen coordinates, decoration included.
  return windowRect().left;
}

std::int32_t GETPOSY() {
  const rt::LibraryCall call(__builtin_return_address(0));
  return windowRect().top;
}

std::int32_t GETMOUSEABSX() {
  const rt::LibraryCall call(__builtin_return_address(0));
  return cursorPos().x;
}

std::int32_t GETMOUSEABSY() {
  const rt::LibraryCall call(__builtin_return_address(0));
  return cursorPos().y;
}

std::int32_t GETMOUSEWINX() {
  const rt::LibraryCall call(__builtin_return_address(0));
  return rt::sub(GETMOUSEABSX(), GETPOSX());
}

std::int32_t GETMOUSEWINY() {
  const rt::LibraryCall call(__builtin_return_address(0));
  return rt::sub(GETMOUSEABSY(), GETPOSY());
}

std::int32_t GETMOUSEPOSX() {
  const rt::LibraryCall call(__builtin_return_address(0));
  // Example: cursor at 500, window left at 100 and frame width 8 give 500 - 100 - 8 = 392 in
  // client coordinates.
  return rt::sub(GETMOUSEWINX(), GETBORDERWIDTH());
}

std::int32_t GETMOUSEPOSY() {
  const rt::LibraryCall call(__builtin_return_address(0));
  // The top decoration is the frame height plus the caption height.
  return rt::sub(rt::sub(GETMOUSEWINY(), GETBORDERHEIGHT()), GETBORDERTITLE());
}

// CREATEWIN uses this to centre the window, clamping the position at 0 when the window is larger
// than the screen.
std::int32_t MAX(std::int32_t X, std::int32_t Y) { return X > Y ? X : Y; }

}  // namespace display
