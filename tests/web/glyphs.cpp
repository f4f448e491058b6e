// Prints the built-in faces' glyphs of the printable ASCII characters as JSON, for
// the page tests (pages_test.js), which read the panels' text from screenshots with
// the very glyphs the programs draw with:
//   {"vga16": {"width": 8, "height": 16, "rows": {"32": [row bytes...], ...}}, "vga8": ...}
#include <cstdio>

#include "fonts/fonts.h"

namespace {

void printFace(const char* name, const morvane::plat::fonts::BitmapFont& font) {
  std::printf("\"%s\": {\"width\": %d, \"height\": %d, \"rows\": {", name, font.width, font.height);
  for (int c = 0x20; c < 0x7F; ++c) {
    std::printf("%s\"%d\": [", c == 0x20 ? "" : ", ", c);
    for (int r = 0; r < font.height; ++r) {
      std::printf("%s%d", r == 0 ? "" : ",", font.glyphs[c * font.height + r]);
    }
    std::printf("]");
  }
  std::printf("}}");
}

}  // namespace

int main() {
  std::printf("{");
  printFace("vga16", morvane::plat::fonts::vga16());
  std::printf(", ");
  printFace("vga8", morvane::plat::fonts::vga8());
  std::printf("}\n");
}
