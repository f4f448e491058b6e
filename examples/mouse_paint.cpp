// Drawing with the mouse: while the left button is held the pen leaves a trail where
// the pointer goes. 1 2 3 pick its colour, C clears the page, Esc ends the program
// (so does closing the window).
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

// The client point a button message or WM_MOUSEMOVE carries: x in the low 16 bits of
// lParam, y in the high 16 bits, both signed (left of or above the window while the
// button is held outside it).
std::int32_t pointX(plat::LPARAM lParam) { return static_cast<std::int16_t>(lParam & 0xFFFF); }
std::int32_t pointY(plat::LPARAM lParam) {
  return static_cast<std::int16_t>((lParam >> 16) & 0xFFFF);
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
  bool penDown = false;  // from the left button's press to its release
  std::int32_t lastX = 0;
  std::int32_t lastY = 0;
  bool quit = false;
  while (!quit && state._WINB) {
    while (ISNEXTMSG()) {
      const plat::MSG& m = state._MS;
      if (m.message == plat::WM_KEYDOWN) {
        const auto key = static_cast<KeyCode>(m.wParam);
        if (key == K_ESC) quit = true;
        if (key == K_C) CLEAR(page, WHITE);
        if (key >= K_1 && key <= K_3) pen = colours[key - K_1];
      } else if (m.message == plat::WM_LBUTTONDOWN) {
        // The library holds the pointer's capture while a button is down: the release
        // comes even when the button is let go outside the window.
        penDown = true;
        lastX = pointX(m.lParam);
        lastY = pointY(m.lParam);
        dot(page, lastX, lastY, pen);
      } else if ((m.message == plat::WM_MOUSEMOVE || m.message == plat::WM_LBUTTONUP) && penDown) {
        const std::int32_t x = pointX(m.lParam);
        const std::int32_t y = pointY(m.lParam);
        stroke(page, lastX, lastY, x, y, pen);
        lastX = x;
        lastY = y;
        penDown = m.message == plat::WM_MOUSEMOVE;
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
