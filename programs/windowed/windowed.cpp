#include "windowed.h"

#include <algorithm>
#include <string>
#include <utility>

#include "display.h"

namespace morvane::windowed {

PanelPlace panelPlace(std::int16_t GRO, std::int32_t K) {
  const std::int32_t base = std::max<std::int32_t>(GRO, 200);
  return {rt::narrow<std::uint32_t>(rt::add<std::int32_t>(GRO, 10)),
          rt::narrow<std::uint32_t>(rt::sub(base, rt::mul<std::int32_t>(20, K)))};
}

void WindowedFrontEnd::panelLine(std::int32_t K, std::string_view text) {
  const PanelPlace at = panelPlace(GRO_, K);
  DrawnLine& before = drawn_[static_cast<std::size_t>(rt::index(K, 1, kLines))];
  if (before.surface == display::state.mainBuilds && before.text == text) return;
  display::DRAWTEXTXY(text, at.x, at.y, display::BLACK, display::WHITE);
  // The box is measured in the font the text was drawn in: the main surface's, which
  // need not be the window's own (GETSTRINGSIZE measures in that one).
  std::string drawn(text);
  const display::PBITMAP surface = display::state._PMAIN;
  plat::SIZE box{0, 0};
  plat::GetTextExtentPointA(surface ? surface->DC : 0, display::AS2PC(drawn),
                            rt::narrow<int>(drawn.size()), &box);
  before.surface = 0;
  if (box.cy <= 0) return;  // not measured (no window): what the line shows is unknown
  if (before.box.cx > box.cx) {
    display::BAR(rt::add(at.x, rt::narrow<std::uint32_t>(box.cx)), at.y, before.box.cx - box.cx,
                 before.box.cy, display::state._CBG);
  }
  before = DrawnLine{box, std::move(drawn), display::state.mainBuilds};
}

void WindowedFrontEnd::endOfPass() {
  while (display::ISNEXTMSG()) {
  }
  display::FRESHWIN();
  display::DELAY(1);
}

}  // namespace morvane::windowed
