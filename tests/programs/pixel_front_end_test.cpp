// The per-pixel front end of morvane_display.
#include <gtest/gtest.h>

#include <map>

#include "front_end_fixtures.h"

namespace morvane::windowed {
namespace {

using testing::Cell;
using testing::PixelFrontEndTest;

// Only the five live cells may be written, each exactly once; cells of row and column 0 and 201
// lie in the margin outside the 200-cell world, so setting them must leave no trace on the
// surface.
TEST_F(PixelFrontEndTest, FirstPhaseWritesEveryLiveCellOnceAndNothingElse) {
  const std::map<Cell, Colour> live = {{{1, 1}, TrueColours::CN},   {{200, 200}, TrueColours::CS},
                                       {{1, 200}, TrueColours::CC}, {{200, 1}, TrueColours::CM},
                                       {{57, 103}, TrueColours::CN}};
  for (const auto& [cell, colour] : live) C_(cell.first, cell.second) = colour;
  // The margin around the world is never drawn.
  C_(0, 5) = C_(5, 0) = C_(201, 7) = C_(7, 201) = TrueColours::CN;

  frontEnd_.display(C_, 200);

  // writes_ counts writes per cell, so a map holding 1 for each live cell fails on any extra
  // write, a repeated write or a written dead cell.
  std::map<Cell, int> once;
  for (const auto& entry : live) once[entry.first] = 1;
  EXPECT_EQ(writes_, once);
  // Index 201 reaches past the world's far edge, so one loop covers the whole of column 0 and row
  // 0, corners included.
  for (std::uint32_t i = 0; i <= 201; ++i) {
    EXPECT_EQ(display::GETPIXEL(0, i), display::BLACK) << "column 0, row " << i;
    EXPECT_EQ(display::GETPIXEL(i, 0), display::BLACK) << "row 0, column " << i;
  }
  EXPECT_EQ(display::GETPIXEL(201, 7), display::BLACK);
  for (const auto& [cell, colour] : live) EXPECT_EQ(display::GETPIXEL(cell.first, cell.second), colour);
}

TEST_F(PixelFrontEndTest, OnlyChangedCellsAreRewritten) {
  C_(10, 10) = C_(20, 20) = C_(30, 30) = TrueColours::CN;
  frontEnd_.display(C_, 200);
  writes_.clear();

  C_(10, 10) = 0;                 // dies
  C_(20, 20) = TrueColours::CS;   // recognised as part of a still structure
  C_(40, 40) = TrueColours::CN;   // is born; [30, 30] stays as it was
  frontEnd_.display(C_, 200);

  // The second phase compares against the first: the death, the colour change and the birth are
  // written, while the unchanged cell [30, 30] is not.
  const std::map<Cell, int> expected = {{{10, 10}, 1}, {{20, 20}, 1}, {{40, 40}, 1}};
  EXPECT_EQ(writes_, expected);
  EXPECT_EQ(display::GETPIXEL(10, 10), display::BLACK);
  EXPECT_EQ(display::GETPIXEL(20, 20), TrueColours::CS);
}

// Whether pixels (1..GRO, 1..GRO) of the main surface show cells [1..GRO, 1..GRO] of C.
::testing::AssertionResult worldShows(const Grid<Colour>& C, int GRO) {
  // Returns at the first cell whose pixel differs, naming that cell, so a failure points at one
  // place.
  for (int x = 1; x <= GRO; ++x) {
    for (int y = 1; y <= GRO; ++y) {
      const auto px = static_cast<std::uint32_t>(x);
      const auto py = static_cast<std::uint32_t>(y);
      if (display::GETPIXEL(px, py) != C(x, y)) {
        return ::testing::AssertionFailure() << "pixel of [" << x << ", " << y << "]";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(PixelFrontEndTest, ARunningWorldReadBackByItsChangedBandsShowsEveryGeneration) {
  // Builds its own front end for the engine's world size and checks the surface after each of 24
  // passes, so a missed changed band shows at the generation it happened.
  PixelFrontEnd<> frontEnd(kMorvaneDisplay.GRO);
  Engine<TrueColours> engine(kMorvaneDisplay);
  engine.start();
  for (int n = 0; n < 24; ++n) {
    engine.pass(frontEnd);
    ASSERT_TRUE(worldShows(engine.C, kMorvaneDisplay.GRO)) << "after pass " << n + 1;
  }
}

struct PlaceCase {
  std::int16_t GRO;
  std::int32_t K;
  PanelPlace at;
};

TEST(PanelPlace, LinesAreTwentyPixelsApartAboveTheBase) {
  // The cases fit x = GRO + 10 and y = max(GRO, 200) − 20·K: GRO 600, K 10 gives (610, 400); GRO
  // 1, K 5 gives (11, 100).
  const PlaceCase cases[] = {{200, 10, {210, 0}},  {200, 1, {210, 180}}, {100, 10, {110, 0}},
                             {100, 1, {110, 180}}, {1, 5, {11, 100}},    {600, 10, {610, 400}},
                             {600, 1, {610, 580}}, {1000, 1, {1010, 980}}};
  for (const PlaceCase& c : cases) {
    const PanelPlace at = panelPlace(c.GRO, c.K);
    EXPECT_EQ(at.x, c.at.x) << c.GRO << " " << c.K;
    EXPECT_EQ(at.y, c.at.y) << c.GRO << " " << c.K;
  }
}

TEST(PanelPlaceDeathTest, ALineAboveTheClientAreaIsARangeError) {
  // By that rule, K 11 with GRO 200 gives y = 200 − 220, above the client area's top.
  EXPECT_EXIT(panelPlace(200, 11), ::testing::ExitedWithCode(201), "Runtime error 201");
}

}  // namespace
}  // namespace morvane::windowed
