// The status panel of both windowed programs on the headless backend: a line whose
// value gets shorter leaves no trace of the longer one, and the panel then looks
// exactly as if the shorter value had been its only one.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "buffer_front_end.h"
#include "display.h"
#include "display_internal.h"
#include "headless/headless.h"
#include "pixel_buffer.h"
#include "pixel_front_end.h"
#include "surface_text.h"

namespace morvane::windowed {
namespace {

// A windowed program as its panel sees it: its window, its world and its front end.
struct Program {
  const char* name;
  std::uint32_t width, height;  // the client area it opens
  std::int16_t GRO;             // its world's side
  bool pixelBuffer;             // morvane_display2's front end (else morvane_display's)
};

const Program kPrograms[] = {{"morvane_display", 500, 500, 200, false},
                             {"morvane_display2", 800, 600, 600, true}};

// One line of a panel phase: K and its text.
struct Line {
  std::int32_t K;
  std::string text;
};

// The ten lines of a panel phase with the state lines' values given.
std::vector<Line> panel(const Program& p, const std::string& step, const std::string& life,
                        const std::string& share, const std::string& end) {
  return {{10, "size   :" + std::to_string(p.GRO)}, {9, "outstep:2"}, {8, "txtstep:2"},
          {7, "edge   :true"},  {6, "random :true/10/0"}, {5, "rules  :002100000"},
          {4, "step   :" + step}, {3, "life   :" + life}, {2, "lifepro:" + share},
          {1, "end    :" + end}};
}

// The main surface of a fresh window of program `p` after its front end drew the panel
// phases `phases` in turn.
std::vector<std::uint32_t> surfaceAfter(const Program& p, const std::vector<std::vector<Line>>& phases) {
  plat::headless::reset();
  display::CREATEWIN(p.width, p.height);
  PixelBuffer buffer;
  std::unique_ptr<WindowedFrontEnd> frontEnd;
  if (p.pixelBuffer) {
    buffer.INITBMI();
    buffer.INITSCR();
    buffer.INITBUFFB();
    frontEnd = std::make_unique<BufferFrontEnd>(p.GRO, buffer);
  } else {
    frontEnd = std::make_unique<PixelFrontEnd<>>(p.GRO);
  }
  for (const std::vector<Line>& phase : phases) {
    frontEnd->panelBegin();
    for (const Line& line : phase) frontEnd->panelLine(line.K, line.text);
  }
  std::vector<std::uint32_t> pixels;
  for (std::uint32_t y = 0; y < p.height; ++y) {
    for (std::uint32_t x = 0; x < p.width; ++x) pixels.push_back(display::GETPIXEL(x, y));
  }
  return pixels;
}

// Values of the state lines before and after one panel phase: step, life, share, end.
struct Shrink {
  const char* what;
  std::string before[4];
  std::string after[4];
};

const Shrink kShrinks[] = {
    {"population 1000 to 999", {"42", "1000", "2.50%", "0"}, {"44", "999", "2.49%", "0"}},
    {"stagnation -10 to 0", {"98", "512", "1.28%", "-10"}, {"100", "520", "1.30%", "0"}},
    {"share 10.00% to 9.99%, step rolled back", {"1000", "4000", "10.00%", "-3"},
     {"998", "3996", "9.99%", "-3"}},
    {"every value shorter", {"123456", "39999", "99.99%", "-19"}, {"7", "0", "0.00%", "1"}},
};

TEST(WindowedPanel, AShorterValueLeavesNoTraceOfTheLongerOne) {
  for (const Program& p : kPrograms) {
    for (const Shrink& s : kShrinks) {
      SCOPED_TRACE(std::string(p.name) + ": " + s.what);
      const std::vector<Line> before = panel(p, s.before[0], s.before[1], s.before[2], s.before[3]);
      const std::vector<Line> after = panel(p, s.after[0], s.after[1], s.after[2], s.after[3]);
      const std::vector<std::uint32_t> shrunk = surfaceAfter(p, {before, after});
      for (const Line& line : after) {
        const PanelPlace at = panelPlace(p.GRO, line.K);
        EXPECT_EQ(testing::readSurfaceText(at.x, at.y, 20, display::BLACK), line.text);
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
    plat::headless::reset();
    display::CREATEWIN(p.width, p.height);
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
    EXPECT_EQ(testing::readSurfaceText(step.x, step.y, 20, display::BLACK), "step   :44");
    // A new main surface holds none of the panel until every line is drawn on it.
    display::WINCREATEMAIN();
    phase(panel(p, "44", "1000", "2.50%", "0"));
    for (const Line& line : panel(p, "44", "1000", "2.50%", "0")) {
      const PanelPlace at = panelPlace(p.GRO, line.K);
      EXPECT_EQ(testing::readSurfaceText(at.x, at.y, 20, display::BLACK), line.text);
    }
  }
}

}  // namespace
}  // namespace morvane::windowed
