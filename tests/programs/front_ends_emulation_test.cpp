// What only the emulation lets the front-end tests do: resize, minimise and restore the
// window through its headless driver, read what it shows, play the clock, open a window
// narrower than Windows allows.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "front_end_fixtures.h"
#include "headless/headless.h"
#include "surface_text.h"

namespace morvane::windowed {
namespace {

using testing::BufferTest;
using testing::PixelFrontEndTest;

TEST_F(PixelFrontEndTest, MinimisedWindowCostsWritesAndRestoredOneIsDrawnAgain) {
  C_(5, 6) = TrueColours::CC;
  frontEnd_.display(C_, 200);
  plat::headless::minimize(display::state._HW);
  pump();
  writes_.clear();

  frontEnd_.display(C_, 200);  // every read-back is invalid: every cell written, without effect
  EXPECT_EQ(writes_.size(), 200u * 200u);

  plat::headless::restore(display::state._HW);
  pump();
  writes_.clear();
  frontEnd_.display(C_, 200);
  frontEnd_.endOfPass();
  EXPECT_EQ(writes_.size(), 1u);
  const std::vector<plat::COLORREF> shown = plat::headless::windowPixels(display::state._HW);
  ASSERT_EQ(shown.size(), 500u * 500u);
  EXPECT_EQ(shown[6 * 500 + 5], TrueColours::CC);
}

TEST_F(PixelFrontEndTest, ANewMainSurfaceIsReadBackWholeThoughNoBandChanged) {
  C_(3, 4) = C_(200, 200) = TrueColours::CN;
  frontEnd_.displayChanged(C_, 200, ColourChanges{});  // a first phase reads everything back
  EXPECT_EQ(display::GETPIXEL(3, 4), TrueColours::CN);
  plat::headless::resize(display::state._HW, 450, 400);
  pump();  // the window library builds a new, blank main surface
  writes_.clear();
  frontEnd_.displayChanged(C_, 200, ColourChanges{});
  EXPECT_EQ(writes_.size(), 2u);
  EXPECT_EQ(display::GETPIXEL(3, 4), TrueColours::CN);
  EXPECT_EQ(display::GETPIXEL(200, 200), TrueColours::CN);
  writes_.clear();
  frontEnd_.displayChanged(C_, 200, ColourChanges{});  // the same surface: nothing to read back
  EXPECT_TRUE(writes_.empty());
}

TEST_F(PixelFrontEndTest, PanelLinesStandBesideTheWorldTopLineFirst) {
  const char* texts[] = {"end    :-3",     "lifepro:3.08% ", "life   :1234", "step   :42",
                         "rules  :002100000", "random :true/10/0", "edge   :true",
                         "txtstep:2",      "outstep:2",      "size   :200"};
  for (std::int32_t K = 10; K >= 1; --K) frontEnd_.panelLine(K, texts[K - 1]);
  for (std::int32_t K = 10; K >= 1; --K) {
    const std::string want = std::string(texts[K - 1]).substr(0, std::string(texts[K - 1]).find_last_not_of(' ') + 1);
    EXPECT_EQ(testing::readSurfaceText(210, static_cast<std::uint32_t>(200 - 20 * K), 20, display::BLACK), want)
        << "line " << K;
  }
  // Black on a white box that fits the text: white just right of "size   :200" ends there.
  EXPECT_EQ(display::GETPIXEL(210, 0), display::WHITE);
  EXPECT_EQ(display::GETPIXEL(210 + 11 * 8 - 1, 15), display::WHITE);
  EXPECT_EQ(display::GETPIXEL(210 + 11 * 8, 15), display::BLACK);
  EXPECT_EQ(display::GETPIXEL(209, 0), display::BLACK);
}

TEST_F(PixelFrontEndTest, AnUnchangedLineIsDrawnAgainOnANewMainSurface) {
  frontEnd_.panelLine(3, "life   :1234");
  frontEnd_.panelLine(3, "life   :1234");
  EXPECT_EQ(testing::readSurfaceText(210, 140, 20, display::BLACK), "life   :1234");
  plat::headless::resize(display::state._HW, 450, 400);
  pump();  // the window library builds a new, blank main surface
  ASSERT_EQ(testing::readSurfaceText(210, 140, 20, display::BLACK), "");
  frontEnd_.panelLine(3, "life   :1234");
  EXPECT_EQ(testing::readSurfaceText(210, 140, 20, display::BLACK), "life   :1234");
}

TEST_F(PixelFrontEndTest, EndOfPassEmptiesTheQueuesPresentsOnceAndPausesOneMillisecond) {
  for (int i = 0; i < 5; ++i) plat::PostMessageA(display::state._HW, plat::WM_USER, i, 0);
  display::SETPIXEL(3, 4, TrueColours::CM);
  const int before = plat::headless::presentCount(display::state._HW);
  plat::headless::advanceClock(std::chrono::milliseconds(250));

  frontEnd_.endOfPass();

  EXPECT_EQ(plat::headless::presentCount(display::state._HW), before + 1);
  EXPECT_FALSE(display::ISNEXTMSG());
  EXPECT_EQ(plat::headless::windowPixels(display::state._HW)[4 * 500 + 3], TrueColours::CM);
  // The frame is stamped when shown, then the pass pauses 1 ms on the platform's clock.
  EXPECT_EQ(display::state._MSCNT[display::state._MSCNTI], 0.25);
  EXPECT_NEAR(display::GETTIMER(), 0.251, 1e-9);
}

// Windows keeps a framed window wide enough for its caption's buttons: only the emulation
// opens one this narrow.
TEST_F(BufferTest, PaddedRowsOfANarrowPictureDoNotOverlap) {
  open(5, 3);  // stride 16: 15 bytes of pixels and one filler byte per row
  ASSERT_EQ(buffer_.W(), 5u);
  ASSERT_EQ(buffer_.H(), 3u);
  buffer_.SETBUFF(4, 2, 0x030201);  // bottom row: first in memory, last pixel
  buffer_.SETBUFF(0, 1, 0x060504);  // middle row
  EXPECT_EQ(bytesAt(12), (std::array<std::uint8_t, 3>{3, 2, 1}));
  EXPECT_EQ(bytesAt(16), (std::array<std::uint8_t, 3>{6, 5, 4}));
  EXPECT_EQ(buffer_.BUFFB()[15], 0);
}

TEST_F(BufferTest, ANewMainSurfaceGetsTheWholeSquareThoughNoBandChanged) {
  open(800, 600);
  BufferFrontEnd frontEnd(600, buffer_);
  fillWorld(TrueColours::CN, 600);
  frontEnd.displayChanged(C_, 600, ColourChanges{});  // a first phase draws everything
  plat::headless::resize(display::state._HW, 700, 500);
  frontEnd.endOfPass();  // the window library builds a new, blank main surface
  frontEnd.displayChanged(C_, 600, ColourChanges{});
  EXPECT_EQ(display::GETPIXEL(0, 0), TrueColours::CN);
  EXPECT_EQ(display::GETPIXEL(599, 499), TrueColours::CN);
}

TEST_F(BufferTest, AResizedWindowKeepsTheStartUpPictureAndShowsWhatFits) {
  open(800, 600);
  BufferFrontEnd frontEnd(600, buffer_);
  fillWorld(TrueColours::CN, 600);
  plat::headless::resize(display::state._HW, 300, 200);
  frontEnd.endOfPass();
  frontEnd.display(C_, 600);
  frontEnd.endOfPass();
  EXPECT_EQ(buffer_.W(), 800u);
  EXPECT_EQ(display::GETWIDTH(), 300u);
  const std::vector<plat::COLORREF> shown = plat::headless::windowPixels(display::state._HW);
  ASSERT_EQ(shown.size(), 300u * 200u);
  EXPECT_EQ(shown.back(), TrueColours::CN);
}

}  // namespace
}  // namespace morvane::windowed
