// The status panel of both windowed programs: a line whose value gets shorter leaves
// no trace of the longer one, and the panel then looks exactly as if the shorter value
// had been its only one.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display_internal.h"
#include "front_end_fixtures.h"
#include "panel_cases.h"
#include "surface_text.h"

namespace morvane::windowed {
namespace {

using testing::kPrograms;
using testing::kShrinks;
using testing::Line;
using testing::panel;
using testing::Program;
using testing::Shrink;

// The main surface of a fresh window of program `p` after its front end drew the panel
// phases `phases` in turn.
std::vector<std::uint32_t> surfaceAfter(const Program& p, const std::vector<std::vector<Line>>& phases) {
  testing::openWindow(p.width, p.height);
  testing::ProgramFrontEnd(p).draw(phases);
  std::vector<std::uint32_t> pixels;
  for (std::uint32_t y = 0; y < p.height; ++y) {
    for (std::uint32_t x = 0; x < p.width; ++x) pixels.push_back(display::GETPIXEL(x, y));
  }
  return pixels;
}

// Whether the main surface holds some of a white text box at the start of a panel line.
bool boxDrawnAt(PanelPlace at) {
  for (std::uint32_t y = at.y; y < at.y + 12; ++y) {
    for (std::uint32_t x = at.x; x < at.x + 24; ++x) {
      if (display::GETPIXEL(x, y) == display::WHITE) return true;
    }
  }
  return false;
}

TEST(WindowedPanel, AShorterValueLeavesNoTraceOfTheLongerOne) {
  for (const Program& p : kPrograms) {
    for (const Shrink& s : kShrinks) {
      SCOPED_TRACE(std::string(p.name) + ": " + s.what);
      const std::vector<Line> before = s.beforeOf(p);
      const std::vector<Line> after = s.afterOf(p);
      const std::vector<std::uint32_t> shrunk = surfaceAfter(p, {before, after});
      for (const Line& line : after) {
        const PanelPlace at = panelPlace(p.GRO, line.K);
        EXPECT_TRUE(boxDrawnAt(at)) << "line " << line.K;
        if (testing::kTextReadsBack) {
          EXPECT_EQ(testing::readSurfaceText(at.x, at.y, 20, display::BLACK), line.text);
        }
      }
      // Nothing else differs from a panel that only ever showed the shorter values.
      EXPECT_TRUE(shrunk == surfaceAfter(p, {after})) << "the panel differs from a fresh one";
    }
  }
}

// Only lines whose text changed are drawn again, so only they are shown again; a new
// main surface gets every line.
TEST(WindowedPanel, OnlyChangedLinesAreDrawnAgain) {
  for (const Program& p : kPrograms) {
    SCOPED_TRACE(p.name);
    testing::openWindow(p.width, p.height);
    PixelFrontEnd<> frontEnd(p.GRO);
    const auto phase = [&](const std::vector<Line>& lines) {
      frontEnd.panelBegin();
      for (const Line& line : lines) frontEnd.panelLine(line.K, line.text);
    };
    phase(panel(p, "42", "1000", "2.50%", "0"));
    display::FRESHWIN();
    phase(panel(p, "42", "1000", "2.50%", "0"));
    EXPECT_TRUE(display::state.unshown.empty());
    phase(panel(p, "44", "1000", "2.50%", "0"));  // the step line alone changes
    const PanelPlace step = panelPlace(p.GRO, 4);
    const plat::RECT redrawn = display::boundsOf(display::state.unshown.rects());
    EXPECT_LE(redrawn.top, static_cast<plat::LONG>(step.y));
    EXPECT_GT(redrawn.bottom, static_cast<plat::LONG>(step.y));
    EXPECT_LE(redrawn.bottom - redrawn.top, 2 * display::DirtyTiles::kTile);  // not its neighbours
    if (testing::kTextReadsBack) {
      EXPECT_EQ(testing::readSurfaceText(step.x, step.y, 20, display::BLACK), "step   :44");
    }
    // A new main surface holds none of the panel until every line is drawn on it.
    display::WINCREATEMAIN();
    phase(panel(p, "44", "1000", "2.50%", "0"));
    for (const Line& line : panel(p, "44", "1000", "2.50%", "0")) {
      const PanelPlace at = panelPlace(p.GRO, line.K);
      EXPECT_TRUE(boxDrawnAt(at)) << "line " << line.K;
      if (testing::kTextReadsBack) {
        EXPECT_EQ(testing::readSurfaceText(at.x, at.y, 20, display::BLACK), line.text);
      }
    }
  }
}

}  // namespace
}  // namespace morvane::windowed
