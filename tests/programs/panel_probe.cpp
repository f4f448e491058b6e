// Shows a windowed program's status panel as its front end draws it, for the end-to-end
// tests to read back from a screenshot under the real window system:
//   panel_probe morvane_display|morvane_display2 shrunk|fresh
// "shrunk" draws every shrinking case's longer values and then its shorter ones, in
// turn; "fresh" draws only the shorter values of the last case, which the shrunk panel
// ends with too. Then it serves and shows the window as the program does, until ended.
#include <cstdio>
#include <iterator>
#include <string_view>
#include <vector>

#include "display.h"
#include "panel_cases.h"
#include "runtime/runtime_error.h"

int main(int argc, char** argv) {
  using namespace morvane::windowed::testing;
  morvane::rt::installHandlers();
  const Program* program = nullptr;
  for (const Program& p : kPrograms) {
    if (argc == 3 && std::string_view(argv[1]) == p.name) program = &p;
  }
  const std::string_view how = argc == 3 ? argv[2] : "";
  if (!program || (how != "shrunk" && how != "fresh")) {
    std::fprintf(stderr, "usage: panel_probe morvane_display|morvane_display2 shrunk|fresh\n");
    return 2;
  }
  display::CREATEWIN(program->width, program->height);
  ProgramFrontEnd frontEnd(*program);
  std::vector<std::vector<Line>> phases;
  if (how == "shrunk") {
    for (const Shrink& s : kShrinks) {
      phases.push_back(s.beforeOf(*program));
      phases.push_back(s.afterOf(*program));
    }
  } else {
    phases.push_back(std::end(kShrinks)[-1].afterOf(*program));
  }
  frontEnd.draw(phases);
  for (;;) frontEnd.frontEnd().endOfPass();
}
