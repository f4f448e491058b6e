// A program of one's own, as a reader of the guide writes it, built by the guide's web
// recipe (guide_recipe_test.sh) and used in its page (own_program_test.js). It says where
// the pointer is before any pointer event, draws a box where the pointer is, and ends
// with status 0 on Esc. On D and on E it makes a call the library refuses, at lines the
// test finds: D's a plain call, E's one made while an object waits to be destroyed.
#include <morvane/display.h>

#include <cstdint>
#include <cstdio>
#include <string>

using namespace display;

namespace {

// Writes a label and marks the window at x. The label's text is an object to destroy,
// so the calls made while it lives may unwind (in WebAssembly they go through a
// JavaScript function of emscripten's).
void label(std::uint32_t x, const char* what) {
  const std::string text = what;
  DRAWTEXTXY(text, 0, 0, WHITE, NAVY);
  BAR(x, 0, 1, 1, WHITE);  // the failing call (E): -2 is no coordinate
}

}  // namespace

int main() {
  CREATEWIN(320, 200, NAVY);
  SETTITLE("my_program");
  std::printf("pointer before any pointer event: %d %d\n", GETMOUSEPOSX(), GETMOUSEPOSY());
  std::fflush(stdout);
  bool quit = false;
  while (!quit && state._WINB) {
    while (ISNEXTMSG()) {
      if (state._MS.message != plat::WM_KEYDOWN) continue;
      const auto key = static_cast<KeyCode>(state._MS.wParam);
      const std::uint32_t x = static_cast<std::uint32_t>(-2);  // as BAR(-2, ...) passes it
      if (key == K_ESC) quit = true;
      if (key == K_D) BAR(x, 0, 1, 1, WHITE);  // the failing call (D): -2 is no coordinate
      if (key == K_E) label(x, "E");
    }
    CLEAR();
    BAR(state._PMAIN, GETMOUSEPOSX(), GETMOUSEPOSY(), 8, 8, YELLOW);  // a box at the pointer
    FRESHWIN();
    DELAY(10);
  }
  return 0;
}
