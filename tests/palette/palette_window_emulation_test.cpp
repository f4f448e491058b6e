// The palette facility's window as the emulation's headless driver shows it: what the
// user sees, its text, a minimised window and a closed one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "palette_test_support.h"

namespace morvane::palette::testing {
namespace {

// Pixel `i` (row by row) of what the window shows now; CLR_INVALID when it shows nothing.
plat::COLORREF shownPixel(plat::HWND window, std::size_t i) {
  const std::vector<plat::COLORREF> shown = plat::headless::windowPixels(window);
  return i < shown.size() ? shown[i] : plat::CLR_INVALID;
}

// What the window shows, as palette-entry colours, equals the facility's copy.
TEST_F(OpenScreenTest, WindowShowsTheCopyPromptly) {
  paint(screen, 1, 1, 50, 50, 2);
  screen.writePixel(300, 200, 14);
  screen.bar(10, 10, 20, 20);
  screen.textAt(100, 150, "size   :200");
  auto matches = [&] {
    const std::vector<plat::COLORREF> shown = plat::headless::windowPixels(screen.window());
    if (shown.size() != static_cast<std::size_t>(kWidth) * kHeight) return false;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (shown[y * kWidth + x] != colourOf(screen.readPixel(x, y))) return false;
      }
    }
    return true;
  };
  EXPECT_TRUE(eventually(matches));
  EXPECT_EQ(colourOf(2), plat::headless::windowPixels(screen.window())[kWidth + 1]);
}

// The lines of text the facility paints are the window's text as well (a page lists
// them): a new value at a line's place replaces it, clipped at the area's edge; the
// window showing their pixels keeps them.
TEST_F(OpenScreenTest, TheWindowsTextIsTheLinesPainted) {
  screen.textAt(210, 110, "outstep:2");
  screen.textAt(210, 100, "size   :200");
  screen.textAt(210, 130, "step   :708");
  screen.bar(270, 130, 350, 140);
  screen.textAt(210, 130, "step   :710");
  screen.textAt(kWidth - 16, 0, "cut off");
  const std::string lines = "cu\nsize   :200\noutstep:2\nstep   :710\n";
  EXPECT_EQ(plat::headless::windowText(screen.window()), lines);
  const int shown = plat::headless::presentCount(screen.window());
  ASSERT_TRUE(eventually([&] { return plat::headless::presentCount(screen.window()) > shown; }));
  EXPECT_EQ(plat::headless::windowText(screen.window()), lines);
}

TEST_F(OpenScreenTest, RestoredWindowShowsThePictureAgain) {
  paint(screen, 100, 100, 110, 110, 4);
  const std::size_t probe = 105 * kWidth + 105;
  ASSERT_TRUE(eventually([&] { return shownPixel(screen.window(), probe) == colourOf(4); }));
  plat::headless::minimize(screen.window());
  screen.writePixel(300, 200, 14);  // drawn while minimised, in another tile
  EXPECT_TRUE(eventually([&] { return plat::headless::windowPixels(screen.window()).empty(); }));
  plat::headless::restore(screen.window());
  EXPECT_TRUE(eventually(
      [&] { return shownPixel(screen.window(), probe) == colourOf(4) &&
                   shownPixel(screen.window(), 200 * kWidth + 300) == colourOf(14); }));
}

TEST_F(OpenScreenTest, ClosingTheWindowLeavesTheCallsWorking) {
  const plat::HWND window = screen.window();
  plat::headless::close(window);
  EXPECT_TRUE(eventually([&] { return plat::headless::windowPixels(window).empty(); }));
  screen.writePixel(7, 8, 4);
  screen.bar(20, 20, 30, 30);
  screen.textAt(40, 40, "x");
  EXPECT_EQ(4, screen.readPixel(7, 8));
  EXPECT_TRUE(showsText(screen, 40, 40, "x", 0));
}

}  // namespace
}  // namespace morvane::palette::testing
