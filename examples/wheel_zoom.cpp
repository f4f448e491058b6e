// The mouse wheel: each notch turned away from you makes the square larger, each notch
// toward you smaller; a wheel tilted (or a second wheel turned) sideways moves it left
// or right. Esc ends the program (so does closing the window).
#include <morvane/display.h>

#include <algorithm>
#include <cstdint>
#include <string>

using namespace display;

namespace {

// A wheel's turn in whole notches. A wheel message carries the turn in the signed high
// word of wParam, WHEEL_DELTA (120) a notch; finer wheels send parts of a notch, which
// add up here until they make a whole one.
class Notches {
 public:
  // Adds the turn of one wheel message; returns the whole notches made, keeping the rest.
  std::int32_t add(plat::WPARAM wParam) {
    turn_ += static_cast<std::int16_t>(wParam >> 16);
    const std::int32_t whole = turn_ / plat::WHEEL_DELTA;
    turn_ -= whole * plat::WHEEL_DELTA;
    return whole;
  }

 private:
  std::int32_t turn_ = 0;  // the turn not yet counted, less than a notch either way
};

}  // namespace

int main() {
  CREATEWIN(480, 360, DARKSLATEGRAY);
  std::int32_t side = 100;  // the square's side in pixels
  std::int32_t shift = 0;   // how far right of the centre the square is
  Notches up, right;
  bool quit = false;
  while (!quit && state._WINB) {
    while (ISNEXTMSG()) {
      const plat::MSG& m = state._MS;
      if (m.message == plat::WM_KEYDOWN && m.wParam == K_ESC) quit = true;
      if (m.message == plat::WM_MOUSEWHEEL) {
        side = std::clamp(side + 20 * up.add(m.wParam), 20, 340);
      }
      if (m.message == plat::WM_MOUSEHWHEEL) shift += 20 * right.add(m.wParam);
    }
    CLEAR();
    const auto width = static_cast<std::int32_t>(GETWIDTH());
    const auto height = static_cast<std::int32_t>(GETHEIGHT());
    // Signed positions: a square moved partly out of the window is clipped.
    BAR(state._PMAIN, (width - side) / 2 + shift, (height - side) / 2, side, side, GOLD);
    DRAWTEXTXY("side " + std::to_string(side) + "  ", 10, 10, WHITE, DARKSLATEGRAY);
    FRESHWIN();
    DELAY(15);
  }
  return 0;
}
