// A program whose call into the display library fails a test inside the library, for the
// test that the report's address leads addr2line to the program's own line
// (addr2line_test.sh) rather than into the library.
#include <cstdint>

#include "display.h"

int main() {
  const std::uint32_t x = static_cast<std::uint32_t>(-2);  // as BAR(-2, ...) passes it
  display::BAR(x, 0, 1, 1, display::WHITE);  // the failing call: -2 is no coordinate
  return 0;
}
