// The tiles FRESHWIN shows again and the rectangles it clips its copy to.
#include "dirty_tiles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace morvane::plat {

// Compares all four edges in order, so EXPECT_EQ can compare RECTs and vectors of them.
bool operator==(const RECT& a, const RECT& b) {
  return std::tie(a.left, a.top, a.right, a.bottom) == std::tie(b.left, b.top, b.right, b.bottom);
}

// Lets a failed expectation print a RECT as its four edges.
void PrintTo(const RECT& r, std::ostream* os) {
  *os << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

}  // namespace morvane::plat

namespace display {
namespace {

using Rects = std::vector<plat::RECT>;

struct Case {
  const char* what;
  Rects marked;    // marked with markRect, in order
  // Tiles start every 16 pixels, so the columns begin at 0, 16, 32 and 48; the last column ends at
  // the picture edge, 50, and the last row at 40.
  Rects expected;  // rects() of a 50 by 40 picture (tiles of 16: 4 columns, 3 rows)
};

class DirtyTilesRects : public ::testing::TestWithParam<Case> {};

TEST_P(DirtyTilesRects, GiveTheMarkedTilesAsBandsClippedToThePicture) {
  DirtyTiles tiles(50, 40);
  // Marks are applied in list order, then the bands must match exactly and emptiness must agree
  // with an empty expected list.
  for (const plat::RECT& r : GetParam().marked) tiles.markRect(r.left, r.top, r.right, r.bottom);
  EXPECT_EQ(tiles.rects(), GetParam().expected);
  EXPECT_EQ(tiles.empty(), GetParam().expected.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DirtyTilesRects,
    ::testing::Values(
        Case{"nothing", {}, {}},
        Case{"one pixel", {{17, 3, 18, 4}}, {{16, 0, 32, 16}}},
        Case{"the last tiles end at the edge", {{49, 39, 50, 40}}, {{48, 32, 50, 40}}},
        Case{"off the picture", {{-5, -5, 0, 10}, {50, 0, 60, 40}, {3, 3, 3, 30}}, {}},
        Case{"partly off the picture", {{-5, -5, 2, 2}}, {{0, 0, 16, 16}}},
        Case{"everything is one rectangle", {{0, 0, 50, 40}}, {{0, 0, 50, 40}}},
        Case{"rows of the same runs join",
             {{0, 0, 1, 1}, {40, 0, 41, 1}, {0, 16, 1, 17}, {40, 16, 41, 17}},
             {{0, 0, 16, 32}, {32, 0, 48, 32}}},
        Case{"rows of other runs stay apart", {{0, 0, 1, 1}, {0, 16, 20, 17}},
             {{0, 0, 16, 16}, {0, 16, 32, 32}}},
        Case{"an empty row between separates", {{0, 0, 1, 1}, {0, 32, 1, 33}},
             {{0, 0, 16, 16}, {0, 32, 16, 40}}},
        Case{"neighbouring tiles make one run", {{10, 20, 40, 21}}, {{0, 16, 48, 32}}}),
    [](const auto& info) {
      std::string name = info.param.what;
      // Each character that is not a letter or digit becomes an underscore, so "one pixel" names
      // the test one_pixel.
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(DirtyTiles, PixelsMarkTheirTileAndClearForgetsThem) {
  DirtyTiles tiles(50, 40);
  EXPECT_TRUE(tiles.empty());
  // 33 / 16 = 2 and 17 / 16 = 1, so this marks tile column 2, row 1, which spans {32, 16, 48, 32}.
  tiles.markPixel(33, 17);
  tiles.markPixel(47, 31);  // the same tile
  EXPECT_EQ(tiles.rects(), (Rects{{32, 16, 48, 32}}));
  tiles.clear();
  EXPECT_TRUE(tiles.empty());
  EXPECT_EQ(tiles.rects(), Rects{});
  // After clear, markAll gives the whole picture as one band clipped to 50 by 40.
  tiles.markAll();
  EXPECT_EQ(tiles.rects(), (Rects{{0, 0, 50, 40}}));
}

TEST(DirtyTiles, BoundsHoldEveryRectangle) {
  EXPECT_EQ(boundsOf(Rects{}), (plat::RECT{0, 0, 0, 0}));
  // The zero-width {5, 6, 5, 9} does not count: the bounds start at top 20, not 6.
  EXPECT_EQ(boundsOf(Rects{{5, 6, 5, 9}, {10, 20, 30, 40}, {0, 25, 12, 26}}),
            (plat::RECT{0, 20, 30, 40}));
}

}  // namespace
}  // namespace display
