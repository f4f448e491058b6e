// A steady 50 frames a second from the library's own clock. Frame n is due at
// n / 50 seconds after the start; after drawing a frame the program sleeps until
// the next one is due. A bar sweeps across the window once a second, placed by
// the clock, and the window shows the frame number and how many frames were shown
// in the last second (the frame stamps FRESHWIN keeps). Esc ends the program.
#include <morvane/display.h>

#include <cmath>
#include <cstdint>
#include <string>

using namespace display;

namespace {

constexpr double kRate = 50;  // frames per second

// How many of the frames FRESHWIN stamped lie within the last second: the stamps from
// slot _MSCNTJ to slot _MSCNTI of the ring _MSCNT.
std::uint32_t framesInTheLastSecond() {
  if (state._MSCNTI == 0 && state._MSCNT[0] == 0) return 0;  // nothing shown yet
  return (state._MSCNTI + _MSCNTMAX - state._MSCNTJ) % _MSCNTMAX + 1;
}

}  // namespace

int main() {
  CREATEWIN(480, 200, DARKSLATEGRAY);
  const double start = GETTIMER();  // seconds since the window was made
  std::uint64_t frame = 0;
  bool quit = false;
  while (!quit && state._WINB) {
    while (ISNEXTMSG()) {
      if (state._MS.message == plat::WM_KEYDOWN && state._MS.wParam == K_ESC) quit = true;
    }
    const double now = GETTIMER() - start;
    CLEAR();
    const double width = GETWIDTH() > 20 ? GETWIDTH() - 20 : 0;
    BAR(static_cast<std::uint32_t>((now - std::floor(now)) * width), 120, 20, 40, LIME);
    DRAWTEXTXY("frame " + std::to_string(frame), 10, 10, WHITE, DARKSLATEGRAY);
    DRAWTEXTXY("last second " + std::to_string(framesInTheLastSecond()), 10, 40, WHITE,
               DARKSLATEGRAY);
    FRESHWIN();

    ++frame;
    const double wait = frame / kRate - (GETTIMER() - start);  // seconds until the next frame
    if (wait > 0) {
      DELAY(static_cast<std::uint32_t>(wait * 1000));
    } else if (wait < -0.25) {
      frame = static_cast<std::uint64_t>((GETTIMER() - start) * kRate);  // far behind: skip ahead
    }
  }
  return 0;
}
