// A bitmap drawn over a striped background twice: with a colour key (its magenta
// pixels are left out, so the stripes show through its hole) and, stretched to
// twice its size, with the same key at half transparency. Esc ends the program.
#include <morvane/display.h>

#include <cstdint>

using namespace display;

int main() {
  CREATEWIN(400, 240, BLACK);
  // The sprite: 64 by 64 pixels made with the colour MAGENTA, which is also the
  // colour DRAWBMP leaves out by default. A yellow square with a magenta hole.
  PBITMAP sprite = CREATEBMP(64, 64, MAGENTA);
  BAR(sprite, 8, 8, 48, 48, YELLOW);
  BAR(sprite, 24, 24, 16, 16, MAGENTA);

  // A colour's top byte is its transparency: 0 opaque, 255 invisible.
  const Colour halfSeeThrough = MAGENTA | (0x80u << 24);
  bool quit = false;
  while (!quit && state._WINB) {
    while (ISNEXTMSG()) {
      if (state._MS.message == plat::WM_KEYDOWN && state._MS.wParam == K_ESC) quit = true;
    }
    for (std::uint32_t y = 0; y < GETHEIGHT(); y += 16) {
      BAR(0, y, static_cast<std::int32_t>(GETWIDTH()), 16, (y / 16) % 2 ? STEELBLUE : LIGHTGREY);
    }
    DRAWBMP(sprite, 40, 40, 64, 64);                     // keyed by the sprite's own colour
    DRAWBMP(sprite, 200, 40, 128, 128, halfSeeThrough);  // twice the size, half transparent
    FRESHWIN();
    DELAY(20);
  }
  RELEASEBMP(sprite);
  return 0;
}
