// A program whose call into the display library fails a test several calls deep: a short
// form of DRAWBMP hands the call on to its fuller forms, and the surface the blended draw
// needs is refused inside CREATEBMP. The report's address must still lead addr2line to
// the program's own line (addr2line_test.sh), not to any of the library's calls.
#include <cstdint>

#include "display.h"

int main() {
  // One pixel more across than the largest picture: the blend's surface cannot be made.
  const std::uint32_t x = 0, y = 0, w = 16385, h = 16384;
  const display::Colour halfSeen = display::WHITE | 0x80000000u;
  display::DRAWBMP(nullptr, x, y, w, h, halfSeen);  // the failing call
  return 0;
}
