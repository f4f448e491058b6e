// The largest picture the library makes, 2^28 pixels (16384 by 16384), made for real on
// the emulation: a window whose client area is that large, which makes the emulation's
// window picture and the library's main surface (a DIB section) of that size, a GiB each,
// through every check of the size on the way.
#include "display_fixture.h"

namespace display::testing {
namespace {

using PictureLimitTest = DisplayTest;

TEST_F(PictureLimitTest, AWindowOfTwoToTheTwentyEighthPixelsIsMade) {
  CREATEWIN(16384, 16384, RED);
  pump();
  EXPECT_EQ(GETWIDTH(), 16384u);
  EXPECT_EQ(GETHEIGHT(), 16384u);
  ASSERT_NE(state._PMAIN, nullptr);
  EXPECT_EQ(state._PMAIN->WIDTH, 16384u);
  EXPECT_EQ(state._PMAIN->HEIGHT, 16384u);
  EXPECT_EQ(GETPIXEL(16383, 16383), RED);
  SETPIXEL(16383, 16383, GOLD);
  EXPECT_EQ(GETPIXEL(16383, 16383), GOLD);
  EXPECT_EQ(pixel(&state._MSCR, 16383, 16383), RED);  // the window's own picture
}

}  // namespace
}  // namespace display::testing
