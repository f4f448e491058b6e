// The window as the user handles it, played by the emulation's headless driver: the
// screen it is centred on, keys, resizing, minimising, closing, the pointer and the clock.
#include <chrono>
#include <tuple>
#include <utility>
#include <vector>

#include "display_fixture.h"
#include "headless/headless.h"

namespace display::testing {
namespace {

namespace headless = morvane::plat::headless;

using EmulatedWindowTest = DisplayTest;

TEST_F(EmulatedWindowTest, WindowIsCentredAndClampedToTheScreenCorner) {
  CREATEWIN(200, 100);
  EXPECT_EQ(state._X, (1280 - 200) / 2);
  EXPECT_EQ(state._Y, (1024 - 100) / 2);
  EXPECT_EQ(GETPOSX(), state._X);
  EXPECT_EQ(GETPOSY(), state._Y);
  resetAll();
  headless::setScreen(300, 200);
  CREATEWIN(301, 100);
  EXPECT_EQ(state._X, 0);
  EXPECT_EQ(state._Y, 50);
}

TEST_F(EmulatedWindowTest, KeyPressGivesKeyAndCharacterMessages) {
  CREATEWIN(50, 50);
  pump();
  headless::keyPress(state._HW, K_A, 'a');
  bool keyDown = false;
  bool character = false;
  while (ISNEXTMSG()) {
    if (state._MS.message == plat::WM_KEYDOWN && state._MS.wParam == K_A) keyDown = true;
    if (state._MS.message == plat::WM_CHAR && state._MS.wParam == 'a') character = true;
  }
  EXPECT_TRUE(keyDown);
  EXPECT_TRUE(character);
}

int redraws = 0;
void countRedraw() { ++redraws; }

TEST_F(EmulatedWindowTest, SizeChangeRebuildsAnUnfilledMainSurface) {
  CREATEWIN(100, 80, RED, GOLD);
  pump();
  redraws = 0;
  state._DRAW = countRedraw;
  headless::resize(state._HW, 150, 60);
  pump();
  EXPECT_EQ(GETWIDTH(), 150u);
  EXPECT_EQ(GETHEIGHT(), 60u);
  EXPECT_EQ(state._PMAIN->WIDTH, 150u);
  EXPECT_EQ(state._PMAIN->HEIGHT, 60u);
  EXPECT_EQ(state._MSCR.WIDTH, 150u);
  EXPECT_EQ(state._MAIN.HEIGHT, 60u);
  EXPECT_GE(redraws, 1);
  // Not filled with the background: what a new bitmap holds.
  EXPECT_NE(GETPIXEL(0, 0), GOLD);
  EXPECT_EQ(GETPIXEL(149, 59), BLACK);
  EXPECT_EQ(GETPIXEL(150, 0), plat::CLR_INVALID);
}

TEST_F(EmulatedWindowTest, MinimiseGivesZeroByZeroAndRestoreRebuilds) {
  CREATEWIN(100, 80);
  pump();
  headless::minimize(state._HW);
  pump();
  EXPECT_EQ(GETWIDTH(), 0u);
  EXPECT_EQ(GETHEIGHT(), 0u);
  EXPECT_EQ(state._PMAIN->WIDTH, 0u);
  EXPECT_EQ(GETPIXEL(0, 0), plat::CLR_INVALID);
  SETPIXEL(0, 0, RED);  // no pixels: nothing happens
  EXPECT_EQ(GETPIXEL(0, 0), plat::CLR_INVALID);
  FRESHWIN();  // nothing to show, but the frame is counted
  EXPECT_EQ(state._MSCNTI, 1u);
  headless::restore(state._HW);
  pump();
  EXPECT_EQ(GETWIDTH(), 100u);
  EXPECT_EQ(GETHEIGHT(), 80u);
  SETPIXEL(99, 79, RED);
  EXPECT_EQ(GETPIXEL(99, 79), RED);
}

TEST_F(EmulatedWindowTest, ClosedWindowLeavesEveryCallWorking) {
  CREATEWIN(64, 48, WHITE, NAVY);
  pump();
  headless::close(state._HW);
  pump();
  EXPECT_FALSE(state._WINB);
  EXPECT_FALSE(ISNEXTMSG());
  // The surfaces stay in memory and keep working.
  SETPIXEL(3, 4, RED);
  EXPECT_EQ(GETPIXEL(3, 4), RED);
  BAR(10, 10, 5, 5, LIME);
  EXPECT_EQ(GETPIXEL(12, 12), LIME);
  DRAWTEXTXY("closed", 0, 20, WHITE, BLACK);
  EXPECT_EQ(GETPIXEL(0, 20), BLACK);  // the box behind the first glyph
  PBITMAP extra = CREATEBMP(8, 8, RED);
  ASSERT_NE(extra, nullptr);
  DRAWBMP(extra, 0, 0, 8, 8, 0x80000000u | BLACK);  // the blended path makes a surface too
  EXPECT_NE(GETPIXEL(0, 0), NAVY);
  RELEASEBMP(extra);
  FRESHWIN();
  EXPECT_EQ(state._MSCNTI, 1u);
  EXPECT_EQ(GETPOSX(), 0);
  EXPECT_EQ(GETPOSY(), 0);
  headless::advanceClock(std::chrono::seconds(2));
  EXPECT_EQ(GETTIMER(), 2.0);  // the clock still counts from the window's creation
}

TEST_F(EmulatedWindowTest, FreshwinNeverCopiesTheTransparentColour) {
  CREATEWIN(40, 30, WHITE, RED);
  pump();
  headless::advanceClock(std::chrono::milliseconds(250));
  SETPIXEL(5, 5, TRANSPARENT);
  SETPIXEL(6, 6, BLUE);
  SETPIXEL(7, 7, 0x000002);
  FRESHWIN();
  EXPECT_EQ(shown(5, 5), RED);  // what the window showed before
  EXPECT_EQ(shown(6, 6), BLUE);
  EXPECT_EQ(shown(7, 7), 0x000002u);
  EXPECT_EQ(shown(0, 0), RED);
  EXPECT_GT(headless::presentCount(state._HW), 0);
  // One frame stamped with the time it was shown.
  EXPECT_EQ(state._MSCNTI, 1u);
  EXPECT_EQ(state._MSCNTJ, 0u);
  EXPECT_EQ(state._MSCNT[1], 0.25);
}

TEST_F(EmulatedWindowTest, FreshwinLeavesOutTheCornerBetweenTwoPartsDrawnApart) {
  CREATEWIN(100, 100, WHITE, RED);
  pump();
  FRESHWIN();
  BAR(0, 0, 60, 60, BLUE);   // a world
  BAR(80, 80, 10, 10, LIME); // a panel line beside it
  // Drawn in the corner between them without being noted: no part covers it.
  state.mainPixels[10 * 100 + 85] = 0x00FFFF;
  FRESHWIN();
  EXPECT_EQ(shown(59, 59), BLUE);
  EXPECT_EQ(shown(89, 89), LIME);
  EXPECT_EQ(shown(85, 10), RED);
}

// Pixels scattered over the surface: each is shown, with the key colour left out,
// and what lies between them is not copied unless it shares a tile with one.
TEST_F(EmulatedWindowTest, FreshwinCopiesOnlyTheTilesDrawnOn) {
  CREATEWIN(100, 100, WHITE, RED);
  pump();
  FRESHWIN();
  for (const bool withKey : {false, true}) {
    SCOPED_TRACE(withKey ? "with the key colour" : "without the key colour");
    const Colour colour = withKey ? LIME : BLUE;
    SETPIXEL(3, 3, colour);
    SETPIXEL(90, 50, colour);
    SETPIXEL(40, 95, withKey ? TRANSPARENT : colour);
    // Not noted: one pixel in a tile drawn on, one between the tiles drawn on.
    state.mainPixels[4 * 100 + 4] = 0x00FFFF;
    state.mainPixels[50 * 100 + 40] = 0x00FFFF;
    FRESHWIN();
    EXPECT_EQ(shown(3, 3), colour);
    EXPECT_EQ(shown(90, 50), colour);
    EXPECT_EQ(shown(40, 95), withKey ? BLUE : colour);  // the key colour leaves the last one
    EXPECT_EQ(shown(4, 4), 0xFFFF00u);
    EXPECT_EQ(shown(40, 50), RED);
  }
}

// FRESHWIN looks for the key colour in the rows of each part it copies four pixels at a
// time from the part's left edge (a tile's), and one at a time past the last group of four:
// a lone key pixel at each place of a group, and in a row's tail, is left out of the copy.
TEST_F(EmulatedWindowTest, FreshwinFindsALoneKeyPixelAtEveryPlaceOfItsGroup) {
  // 99 pixels wide: the last column of tiles, from x 96, is three pixels wide, all tail.
  CREATEWIN(99, 20, WHITE, RED);
  pump();
  FRESHWIN();
  const struct {
    std::uint32_t x;
    const char* place;
  } cases[] = {{32, "first of a group"}, {33, "second of a group"}, {34, "third of a group"},
               {35, "fourth of a group"}, {47, "last of a tile's row"}, {96, "first of a tail"},
               {98, "last of a tail"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.place);
    SETPIXEL(c.x, 5, TRANSPARENT);
    FRESHWIN();
    EXPECT_EQ(shown(static_cast<int>(c.x), 5), RED);  // not the key colour 0x000001
    SETPIXEL(c.x, 5, RED);
  }
}

TEST_F(EmulatedWindowTest, CursorAtTheClientOriginIsPositionZero) {
  CREATEWIN(100, 100);
  pump();
  headless::mouseMove(GETPOSX() + GETBORDERWIDTH(), GETPOSY() + GETBORDERHEIGHT() + GETBORDERTITLE());
  pump();
  EXPECT_EQ(GETMOUSEPOSX(), 0);
  EXPECT_EQ(GETMOUSEPOSY(), 0);
  EXPECT_EQ(GETMOUSEWINX(), GETBORDERWIDTH());
  EXPECT_EQ(GETMOUSEABSX(), GETPOSX() + GETBORDERWIDTH());
}

// A backend without a pointer of its own (the headless one, a web page) knows of none until
// it moves: until then the pointer rests at the client area's top-left corner, a point
// the program can draw at, and a press there is the window's, at (0, 0). After the first
// move the position is the pointer's.
TEST_F(EmulatedWindowTest, APointerNotSeenYetRestsAtTheClientAreasCorner) {
  CREATEWIN(120, 90);
  pump();
  EXPECT_EQ(GETMOUSEPOSX(), 0);
  EXPECT_EQ(GETMOUSEPOSY(), 0);
  EXPECT_EQ(GETMOUSEWINX(), GETBORDERWIDTH());
  EXPECT_EQ(GETMOUSEWINY(), GETBORDERHEIGHT() + GETBORDERTITLE());
  EXPECT_EQ(GETMOUSEABSX(), GETPOSX() + GETBORDERWIDTH());
  EXPECT_EQ(GETMOUSEABSY(), GETPOSY() + GETBORDERHEIGHT() + GETBORDERTITLE());
  headless::mouseButton(plat::MouseButton::kLeft, true);
  headless::mouseButton(plat::MouseButton::kLeft, false);
  std::vector<std::pair<plat::UINT, plat::LPARAM>> presses;
  while (ISNEXTMSG()) {
    const plat::MSG& m = state._MS;
    if (m.message == plat::WM_LBUTTONDOWN || m.message == plat::WM_LBUTTONUP) {
      presses.emplace_back(m.message, m.lParam);
    }
  }
  EXPECT_EQ(presses, (std::vector<std::pair<plat::UINT, plat::LPARAM>>{
                         {plat::WM_LBUTTONDOWN, 0}, {plat::WM_LBUTTONUP, 0}}));
  headless::mouseMove(GETPOSX() + GETBORDERWIDTH() + 30, GETPOSY() + 200);
  EXPECT_EQ(GETMOUSEPOSX(), 30);
  EXPECT_EQ(GETMOUSEPOSY(), 200 - GETBORDERHEIGHT() - GETBORDERTITLE());
}

// The library holds the pointer's capture while a button is down: a drag that ends off
// the window brings its moves and its release all the same, even when they were made
// before the program took the press; after it, a click off the window is not the window's.
TEST_F(EmulatedWindowTest, ADragEndingOffTheWindowBringsItsMovesAndRelease) {
  CREATEWIN(100, 100);
  pump();
  const std::int32_t left = GETPOSX() + GETBORDERWIDTH();
  const std::int32_t top = GETPOSY() + GETBORDERHEIGHT() + GETBORDERTITLE();
  // The pointer messages the program takes: number, wParam, lParam.
  const auto taken = [] {
    std::vector<std::tuple<plat::UINT, plat::WPARAM, plat::LPARAM>> out;
    while (ISNEXTMSG()) {
      const plat::MSG& m = state._MS;
      if (m.message >= plat::WM_MOUSEMOVE && m.message <= plat::WM_MOUSEHWHEEL) {
        out.emplace_back(m.message, m.wParam, m.lParam);
      }
    }
    return out;
  };
  headless::mouseMove(left + 50, top + 50);
  headless::mouseButton(plat::MouseButton::kLeft, true);
  headless::mouseMove(left - 30, top + 150);
  headless::mouseButton(plat::MouseButton::kLeft, false);
  const auto in = plat::MAKELPARAM(50, 50);
  const auto off = plat::MAKELPARAM(static_cast<plat::WORD>(-30), 150);
  using Seen = std::vector<std::tuple<plat::UINT, plat::WPARAM, plat::LPARAM>>;
  EXPECT_EQ(taken(), (Seen{{plat::WM_MOUSEMOVE, 0, in},
                           {plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, in},
                           {plat::WM_MOUSEMOVE, plat::MK_LBUTTON, off},
                           {plat::WM_LBUTTONUP, 0, off}}));
  headless::mouseButton(plat::MouseButton::kLeft, true);
  headless::mouseButton(plat::MouseButton::kLeft, false);
  EXPECT_EQ(taken(), Seen{});
}

TEST_F(EmulatedWindowTest, ArrowCursorOverTheClientArea) {
  CREATEWIN(100, 100);
  pump();
  const plat::HCURSOR arrow = plat::LoadCursorA(0, plat::IDC_ARROW);
  plat::SetCursor(0);
  headless::mouseMove(GETPOSX() + GETBORDERWIDTH() + 50, GETPOSY() + GETBORDERHEIGHT() + GETBORDERTITLE() + 50);
  pump();
  EXPECT_EQ(plat::SetCursor(0), arrow);
}

TEST_F(EmulatedWindowTest, ActivatingAMinimisedWindowRestoresIt) {
  CREATEWIN(100, 80);
  pump();
  headless::minimize(state._HW);
  pump();
  ASSERT_TRUE(plat::IsIconic(state._HW));
  plat::SendMessageA(state._HW, plat::WM_NCACTIVATE, 1, 0);
  pump();
  EXPECT_FALSE(plat::IsIconic(state._HW));
  EXPECT_EQ(GETWIDTH(), 100u);
  EXPECT_EQ(GETHEIGHT(), 80u);
}

}  // namespace
}  // namespace display::testing
