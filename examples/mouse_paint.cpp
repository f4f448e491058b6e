// Drawing with the mouse: the pen follows the pointer over the window and leaves a
// trail. Space lifts or lowers the pen, 1 2 3 pick its colour, C clears the page,
// Esc ends the program (so does closing the window).
//
// The strokes go on an off-screen surface of our own, the page, which each frame
// copies onto the main surface: the main surface is made anew (empty) whenever the
// window changes size, the page keeps the drawing.
#include <morvane/display.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace display;

namespace {

// A dot of the pen at (x, y) of the page. BAR on a surface takes signed positions,
// so a dot half outside the page is clipped, not an error.
void dot(PBITMAP page, std::int32_t x, std::int32_t y, Colour pen) {
  BAR(page, x - 2, y - 2, 5, 5, pen);
}

// A stroke from (x0, y0) to (x1, y1): dots one pixel apart.
void stroke(PBITMAP page, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
            Colour pen) {
  const std::int32_t steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (std::int32_t i = 0; i <= steps; ++i) {
    const std::int32_t x = steps == 0 ? x0 : x0 + (x1 - x0) * i / steps;
    const std::int32_t y = steps == 0 ? y0 : y0 + (y1 - y0) * i / steps;
    dot(page, x, y, pen);
  }
}

}  // namespace

int main() {
  CREATEWIN(480, 360, WHITE);
  // The page: as large as the screen, so that a larger window still has room. Its own
  // colour WHITE is the key of the copy, so only the strokes are copied.
  PBITMAP page = CREATEBMP(static_cast<std::uint32_t>(GETSCRWIDTH()),
                           static_cast<std::uint32_t>(GETSCRHEIGHT()), WHITE);
  const Colour colours[] = {BLACK, CRIMSON, ROYALBLUE};
  Colour pen = colours[0];
  bool penDown = true;
  bool havePoint = false;  // false until the pointer has been seen with the pen down
  std::int32_t lastX = 0;
  std::int32_t lastY = 0;
  bool quit = false;
  while (!quit && state._WINB) {
    while (ISNEXTMSG()) {
      const plat::MSG& m = state._MS;
      if (m.message == plat::WM_KEYDOWN) {
        const auto key = static_cast<KeyCode>(m.wParam);
        if (key == K_ESC) quit = true;
        if (key == K_SPACE) {
          penDown = !penDown;
          havePoint = false;
        }
        if (key == K_C) CLEAR(page, WHITE);
        if (key >= K_1 && key <= K_3) pen = colours[key - K_1];
      } else if (m.message == plat::WM_MOUSEMOVE && penDown) {
        // The pointer's position in the client area: x in the low 16 bits, y in the high.
        const std::int32_t x = static_cast<std::int16_t>(m.lParam & 0xFFFF);
        const std::int32_t y = static_cast<std::int16_t>((m.lParam >> 16) & 0xFFFF);
        if (havePoint) {
          stroke(page, lastX, lastY, x, y, pen);
        } else {
          dot(page, x, y, pen);
        }
        lastX = x;
        lastY = y;
        havePoint = true;
      }
    }
    CLEAR();  // the window's background, WHITE
    DRAWBMP(page, state._PMAIN);
    DRAWTEXTXY(penDown ? "pen down" : "pen up  ", 4, 4, pen, LIGHTGREY);
    FRESHWIN();
    DELAY(10);
  }
  RELEASEBMP(page);
  return 0;
}
