// A window with a filled box that moves to and fro under a line of text.
// Esc ends the program; so does closing the window.
#include <morvane/display.h>

using namespace display;

int main() {
  CREATEWIN(480, 320, NAVY);  // client area 480 by 320, navy background
  const std::int32_t side = 80;
  std::int32_t x = 0;
  std::int32_t step = 4;
  bool quit = false;
  while (!quit && state._WINB) {  // _WINB turns false when the user closes the window
    // Serve the window: take every pending message and look at the keys.
    while (ISNEXTMSG()) {
      if (state._MS.message == plat::WM_KEYDOWN && state._MS.wParam == K_ESC) quit = true;
    }
    // Draw the whole picture on the main surface, then show it.
    CLEAR();
    BAR(static_cast<std::uint32_t>(x), 120, side, side, ORANGE);
    DRAWTEXTXY("Esc ends the program", 10, 10, WHITE, NAVY);
    FRESHWIN();
    // Bounce between the window's edges (the user may have resized it).
    const auto width = static_cast<std::int32_t>(GETWIDTH());
    x += step;
    if (x + side >= width || x <= 0) step = -step;
    if (x < 0) x = 0;
    DELAY(15);
  }
  return 0;
}
