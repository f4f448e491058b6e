// Prints each pointer message the display library's window takes, one line each, for
// the end-to-end test that drives it with real pointer input on Linux and under Wine and
// compares what the two print (tests/e2e/mouse_messages_test.cpp):
//   <message> <wParam> <x> <y>
// the message and wParam in hex, x and y in decimal: the point of lParam in the client
// area (for the wheel messages, which carry the point on the screen, less the client
// area's top-left corner). It runs until ended.
#include <cstdint>
#include <cstdio>

#include "display.h"

using namespace display;

namespace {

// The client area's top-left corner on the screen, from the window's outer rectangle
// and the decoration of the library's window style.
plat::POINT clientOrigin() {
  plat::RECT outer{}, decoration{0, 0, 0, 0};
  plat::GetWindowRect(state._HW, &outer);
  plat::AdjustWindowRectEx(&decoration, plat::WS_VISIBLE | plat::WS_OVERLAPPEDWINDOW, plat::kFalse,
                           0);
  return plat::POINT{outer.left - decoration.left, outer.top - decoration.top};
}

}  // namespace

int main() {
  CREATEWIN(240, 160, DIMGRAY);
  FRESHWIN();
  for (;;) {
    while (ISNEXTMSG()) {
      const plat::MSG& m = state._MS;
      if (m.message < plat::WM_MOUSEMOVE || m.message > plat::WM_MOUSEHWHEEL) continue;
      int x = static_cast<std::int16_t>(m.lParam & 0xFFFF);
      int y = static_cast<std::int16_t>((m.lParam >> 16) & 0xFFFF);
      if (m.message == plat::WM_MOUSEWHEEL || m.message == plat::WM_MOUSEHWHEEL) {
        const plat::POINT origin = clientOrigin();
        x -= origin.x;
        y -= origin.y;
      }
      std::printf("%04x %08llx %d %d\n", static_cast<unsigned>(m.message),
                  static_cast<unsigned long long>(m.wParam), x, y);
      std::fflush(stdout);
    }
    DELAY(5);
  }
}
