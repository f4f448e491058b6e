// The pixel buffer and front end of morvane_display2.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "front_end_fixtures.h"
#include "surface_text.h"

namespace morvane::windowed {
namespace {

// Colours hold blue in the high byte and red in the low, as the cases below show: 0x0000FF is
// stored as blue 0, green 0, red 255.
constexpr Colour kPureRed = 0x0000FF;

using testing::BufferTest;

// Each 800-pixel row takes 2400 bytes, so the picture needs 1,440,000; BUFFLEN counts 4 bytes a
// pixel, 800 × 600 × 4 = 1,920,000, leaving the rest after the last row. A positive biHeight marks
// the rows as stored bottom-up.
TEST_F(BufferTest, DescribesABottomUp24BitPictureOfTheClientArea) {
  open(800, 600);
  EXPECT_EQ(buffer_.W(), 800u);
  EXPECT_EQ(buffer_.H(), 600u);
  EXPECT_EQ(buffer_.BUFFLEN(), 1'920'000u);
  EXPECT_EQ(buffer_.BUFFB().size(), 1'920'000u);
  const plat::BITMAPINFOHEADER& h = buffer_.BMI().bmiHeader;
  EXPECT_EQ(h.biSize, 40u);
  EXPECT_EQ(h.biWidth, 800);
  EXPECT_EQ(h.biHeight, 600);
  EXPECT_EQ(h.biPlanes, 1);
  EXPECT_EQ(h.biBitCount, 24);
  EXPECT_EQ(h.biCompression, plat::BI_RGB);
  EXPECT_EQ(h.biSizeImage, 0u);
  ASSERT_NE(buffer_.SS(), nullptr);
  EXPECT_EQ(buffer_.SS()->WIDTH, 800u);
  EXPECT_EQ(buffer_.SS()->HEIGHT, 600u);
  EXPECT_EQ(buffer_.SS()->COLOR, display::BLACK);
}

// A pixel's offset is 2400 × (599 − y) + 3 × x: (0, 0) lands at 2400 × 599 = 1,437,600, (599, 599)
// at 3 × 599 = 1797, and the colour's bytes go high byte first.
TEST_F(BufferTest, PixelsLandAtTheirBottomUpOffsetsInBlueGreenRedOrder) {
  open(800, 600);
  struct Case {
    std::uint32_t x, y;
    Colour c;
    std::size_t offset;
    std::array<std::uint8_t, 3> bgr;
  };
  const Case cases[] = {
      {0, 0, TrueColours::CN, 1'437'600, {0, 128, 0}},  // cell [1, 1]: top-left, last row in memory
      {599, 599, kPureRed, 1797, {0, 0, 255}},          // cell [600, 600]: first row in memory
      {799, 0, 0xFF0000, 1'437'600 + 2397, {255, 0, 0}},
      {5, 300, 0x123456, 2400 * 299 + 15, {0x12, 0x34, 0x56}},
  };
  for (const Case& c : cases) {
    buffer_.SETBUFF(c.x, c.y, c.c);
    EXPECT_EQ(bytesAt(c.offset), c.bgr) << c.x << "," << c.y;
  }
  // Colour 0 writes three zero bytes over the green left at (0, 0).
  buffer_.SETBUFF(0, 0, 0);  // a dead cell
  EXPECT_EQ(bytesAt(1'437'600), (std::array<std::uint8_t, 3>{0, 0, 0}));
}

// Bit k of the mask marks pixel (x, y + k); pixels whose bit is clear keep their bytes.
TEST_F(BufferTest, AColumnWritesExactlyThePixelsItsMaskMarks) {
  open(800, 600);
  // Bits 0, 2 and 63 of a column from (7, 100) down: (7, 100), (7, 102), (7, 163).
  std::array<Colour, 64> colours{};
  colours[0] = 0x010203;
  colours[1] = 0x111111;  // not marked: stays black
  colours[2] = kPureRed;
  colours[63] = 0xABCDEF;
  // Bit 63 needs a 64-bit shift, hence the std::uint64_t operand.
  buffer_.setColumn(7, 100, colours.data(), std::uint64_t{1} | 1u << 2 | std::uint64_t{1} << 63);
  const auto at = [](std::uint32_t x, std::uint32_t y) { return 2400 * (599 - y) + 3 * x; };
  EXPECT_EQ(bytesAt(at(7, 100)), (std::array<std::uint8_t, 3>{0x01, 0x02, 0x03}));
  EXPECT_EQ(bytesAt(at(7, 101)), (std::array<std::uint8_t, 3>{0, 0, 0}));
  EXPECT_EQ(bytesAt(at(7, 102)), (std::array<std::uint8_t, 3>{0, 0, 255}));
  EXPECT_EQ(bytesAt(at(7, 163)), (std::array<std::uint8_t, 3>{0xAB, 0xCD, 0xEF}));
  // (7, 164) is one past bit 63, so the column stops before it.
  EXPECT_EQ(bytesAt(at(7, 164)), (std::array<std::uint8_t, 3>{0, 0, 0}));
}

// Three bytes a pixel rounded up to a multiple of 4: width 5 gives 15, stride 16; width 4 gives 12
// exactly.
TEST(PixelBufferStride, RowsArePaddedToFourBytes) {
  const std::uint32_t widths[] = {1, 2, 3, 4, 5, 800};
  const std::uint32_t strides[] = {4, 8, 12, 12, 16, 2400};
  for (std::size_t i = 0; i < std::size(widths); ++i) {
    EXPECT_EQ(PixelBuffer::rowStride(widths[i]), strides[i]) << "width " << widths[i];
  }
}

using BufferDeathTest = BufferTest;

// Any write outside 800 by 600 ends the process with code 201 and that message; y = 600 is one
// past the last row.
TEST_F(BufferDeathTest, APixelOutsideThePictureIsARangeError) {
  open(800, 600);
  EXPECT_EXIT(buffer_.SETBUFF(0, 600, TrueColours::CN), ::testing::ExitedWithCode(201),
              "Runtime error 201");
  EXPECT_EXIT(buffer_.SETBUFF(0, 0xFFFFFFFF, TrueColours::CN), ::testing::ExitedWithCode(201),
              "Runtime error 201");
  EXPECT_EXIT(buffer_.SETBUFF(800, 0, TrueColours::CN), ::testing::ExitedWithCode(201),
              "Runtime error 201");
  // A column whose last marked pixel lies below the picture, or in a column past it.
  const std::array<Colour, 64> colours{};
  // Bits 0 and 10 from y = 590 mark (0, 590) and (0, 600), the second one row past the bottom.
  EXPECT_EXIT(buffer_.setColumn(0, 590, colours.data(), std::uint64_t{1} | 1u << 10),
              ::testing::ExitedWithCode(201), "Runtime error 201");
  EXPECT_EXIT(buffer_.setColumn(800, 0, colours.data(), 1), ::testing::ExitedWithCode(201),
              "Runtime error 201");
}

// World cell [x, y] shows at pixel (x − 1, y − 1): cell [3, 3] at (2, 2), cell [5, 5] at (4, 4).
TEST_F(BufferTest, DeadCellsShowBlackAndPureRedShowsRed) {
  open(800, 600);
  BufferFrontEnd frontEnd(600, buffer_);
  fillWorld(TrueColours::CN, 600);
  C_(3, 3) = kPureRed;
  frontEnd.display(C_, 600);
  EXPECT_EQ(display::GETPIXEL(4, 4), TrueColours::CN);
  EXPECT_EQ(display::GETPIXEL(2, 2), kPureRed);

  C_(5, 5) = 0;  // dies: its black buffer pixel is left out, the bar blackens it
  frontEnd.display(C_, 600);
  EXPECT_EQ(display::GETPIXEL(4, 4), display::BLACK);
  EXPECT_EQ(display::GETPIXEL(5, 5), TrueColours::CN);
  EXPECT_EQ(display::GETPIXEL(599, 599), TrueColours::CN);
}

// Cells below 1 and above 600 are live too, yet each row's bytes from 600 × 3 = 1800 to 2399, and
// every byte after the 600 rows, stay zero; the text is checked only where kTextReadsBack holds.
TEST_F(BufferTest, WorldNeverReachesTheBufferRightOfItNorThePanel) {
  open(800, 600);
  BufferFrontEnd frontEnd(600, buffer_);
  for (int K = 10; K >= 1; --K) frontEnd.panelLine(K, K == 10 ? "size   :600" : "life   :1234");
  for (int x = -4; x <= 700; ++x) {  // every cell live, the margin and beyond too
    for (int y = -4; y <= 700; ++y) C_(x, y) = TrueColours::CN;
  }
  frontEnd.display(C_, 600);
  frontEnd.display(C_, 600);

  const auto& b = buffer_.BUFFB();
  for (std::size_t row = 0; row < 600; ++row) {
    for (std::size_t i = 600 * 3; i < 2400; ++i) {
      ASSERT_EQ(b[row * 2400 + i], 0) << "row " << row << " byte " << i;
    }
  }
  for (std::size_t i = 600 * 2400; i < b.size(); ++i) ASSERT_EQ(b[i], 0) << "reserve byte " << i;
  if (testing::kTextReadsBack) {
    EXPECT_EQ(testing::readSurfaceText(610, 400, 20, display::BLACK), "size   :600");
    EXPECT_EQ(testing::readSurfaceText(610, 580, 20, display::BLACK), "life   :1234");
  }
  // Columns 600 to 609 lie between the world and the panel text read from x 610, and stay black.
  for (std::uint32_t x = 600; x < 610; ++x) EXPECT_EQ(display::GETPIXEL(x, 300), display::BLACK);
  EXPECT_EQ(display::GETPIXEL(599, 0), TrueColours::CN);
}

// Whether the main surface's top-left square shows cells [1..GRO, 1..GRO] of C.
::testing::AssertionResult squareShows(const Grid<Colour>& C, int GRO) {
  for (int x = 1; x <= GRO; ++x) {
    for (int y = 1; y <= GRO; ++y) {
      if (display::GETPIXEL(x - 1, y - 1) != C(x, y)) {
        return ::testing::AssertionFailure() << "pixel of [" << x << ", " << y << "]";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(BufferTest, ARunningWorldDrawnByItsChangedBandsShowsEveryGeneration) {
  open(800, 600);
  BufferFrontEnd frontEnd(600, buffer_);
  Engine<TrueColours> engine(kMorvaneDisplay2);
  engine.start();
  // Each of the 16 passes must leave the square showing the engine's current grid.
  for (int n = 0; n < 16; ++n) {
    engine.pass(frontEnd);
    ASSERT_TRUE(squareShows(engine.C, 600)) << "after pass " << n + 1;
  }
  // What FRESHWIN showed is what the main surface holds, on a grid of points across the
  // square (reading what a window shows is slow, one pixel at a time).
  for (int y = 0; y < 600; y += 37) {
    // Steps of 37 give 17 points a side, 0 to 592: 289 reads of the window.
    for (int x = 0; x < 600; x += 37) {
      ASSERT_EQ(plat::testing::shownPixel(display::state._HW, x, y),
                display::GETPIXEL(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)))
          << x << "," << y;
    }
  }
}

// The world is cut to 500 by 400, so (499, 399) is its last drawn pixel; BUFFLEN again counts 4
// bytes for each client pixel, 800,000.
TEST_F(BufferTest, ASmallerClientAreaShowsWhatFits) {
  open(500, 400);  // the window manager gave less than the 600 rows of the world
  BufferFrontEnd frontEnd(600, buffer_);
  fillWorld(TrueColours::CN, 600);
  frontEnd.display(C_, 600);
  EXPECT_EQ(display::GETPIXEL(0, 0), TrueColours::CN);
  EXPECT_EQ(display::GETPIXEL(499, 399), TrueColours::CN);
  EXPECT_EQ(buffer_.BUFFLEN(), 500u * 400u * 4u);
}

}  // namespace
}  // namespace morvane::windowed
