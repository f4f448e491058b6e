// In a web page: what the windowed program took from its messages last, for the
// page tests to see that a key or a pointer the browser sent reached the program.
#include <emscripten.h>

#include "display.h"

// Field `field` of the message the program's pump took last (display::state._MS):
// 0 the message number, 1 wParam, 2 lParam. Called by the page (any thread): the
// program's thread may be writing the message meanwhile, so a test reads until the
// fields agree.
extern "C" EMSCRIPTEN_KEEPALIVE long morvane_last_message(int field) {
  const morvane::plat::MSG& m = display::state._MS;
  switch (field) {
    case 0:
      return static_cast<long>(m.message);
    case 1:
      return static_cast<long>(m.wParam);
    default:
      return static_cast<long>(m.lParam);
  }
}
