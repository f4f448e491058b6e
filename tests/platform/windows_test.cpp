// Windows: sizes and metrics, the picture a window shows, user actions on it.
#include "headless/headless.h"
#include "test_support.h"

namespace morvane::plat::testing {
namespace {

using WindowsTest = PlatformTest;

// The headless screen starts at 1280 by 1024, with a frame 4 pixels wide and 6 tall and a 20-pixel
// caption; the full-screen metrics equal the screen's, and setScreen changes both.
TEST_F(WindowsTest, MetricsAreTheHeadlessScreenAndFrame) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 4);
  EXPECT_EQ(GetSystemMetrics(SM_CYFRAME), 6);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 20);
  headless::setScreen(800, 600);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 600);
}

// Worked from the metrics: outer width 500 + 2 × 4 = 508 and outer height 500 + 2 × 6 + 20 = 532;
// the client rectangle starts at 0, 0, so its right and bottom are its size.
TEST_F(WindowsTest, OuterSizeLessFrameAndCaptionIsTheClientSize) {
  const HWND hwnd = makeWindow(500, 500, 390, 262);
  RECT client{}, outer{};
  ASSERT_TRUE(GetClientRect(hwnd, &client));
  ASSERT_TRUE(GetWindowRect(hwnd, &outer));
  EXPECT_EQ(client.right, 500);
  EXPECT_EQ(client.bottom, 500);
  EXPECT_EQ(outer.left, 390);
  EXPECT_EQ(outer.top, 262);
  EXPECT_EQ(outer.right - outer.left, 508);
  EXPECT_EQ(outer.bottom - outer.top, 532);
  EXPECT_FALSE(GetClientRect(0, &client));
}

// From the client (10, 20, 110, 70), a frame moves each side out by 4 across and 6 down, and a
// caption takes 20 more off the top: top 20 − 6 − 20 = −6, bottom 70 + 6 = 76.
TEST_F(WindowsTest, AdjustWindowRectExAddsTheDecorationOfTheStyle) {
  struct Case {
    DWORD style;
    RECT outer;  // of the client rectangle (10, 20, 110, 70)
  };
  const Case cases[] = {
      {WS_OVERLAPPEDWINDOW, {6, -6, 114, 76}},
      {WS_OVERLAPPED, {6, -6, 114, 76}},  // overlapped windows are always framed and captioned
      {WS_POPUP, {10, 20, 110, 70}},
      {WS_POPUP | WS_THICKFRAME, {6, 14, 114, 76}},
      {WS_POPUP | WS_CAPTION, {6, -6, 114, 76}},
  };
  for (const Case& c : cases) {
    RECT r{10, 20, 110, 70};
    ASSERT_TRUE(AdjustWindowRectEx(&r, c.style, kFalse, 0));
    EXPECT_EQ(c.outer.left, r.left) << std::hex << c.style;
    EXPECT_EQ(c.outer.top, r.top) << std::hex << c.style;
    EXPECT_EQ(c.outer.right, r.right) << std::hex << c.style;
    EXPECT_EQ(c.outer.bottom, r.bottom) << std::hex << c.style;
  }
  RECT r{};
  EXPECT_FALSE(AdjustWindowRectEx(nullptr, WS_OVERLAPPED, kFalse, 0));
  // Asking for a menu makes the call fail.
  EXPECT_FALSE(AdjustWindowRectEx(&r, WS_OVERLAPPED, kTrue, 0));  // no menus here
}

// 8 by 6 gives 48 pixels, each the class background, and creation has presented the window at
// least once.
TEST_F(WindowsTest, ANewWindowShowsItsClassBackground) {
  const HWND hwnd = makeWindow(8, 6);
  const std::vector<COLORREF> px = headless::windowPixels(hwnd);
  ASSERT_EQ(px.size(), 48u);
  for (COLORREF c : px) ASSERT_EQ(c, kBackground);
  EXPECT_GE(headless::presentCount(hwnd), 1);
}

// The driver is told the title a window is created with (none for none) and each one set.
TEST_F(WindowsTest, TheDriverShowsTheTitleGivenAtCreationAndEachOneSet) {
  const HWND untitled = makeWindow(8, 6);
  EXPECT_EQ(headless::windowTitle(untitled), "");
  const HWND hwnd = CreateWindowExA(0, "Test", "made", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0, 0,
                                    GetModuleHandleA(nullptr), nullptr);
  EXPECT_EQ(headless::windowTitle(hwnd), "made");
  char text[8] = "";
  // The length returned leaves out the terminator: 4 for "made".
  EXPECT_EQ(GetWindowTextA(hwnd, text, sizeof text), 4);
  EXPECT_STREQ(text, "made");
  SetWindowTextA(hwnd, "set");
  EXPECT_EQ(headless::windowTitle(hwnd), "set");
}

// Each SetPixel on the window's context presents once; pixels are row-major, so (3, 2) in a
// 10-wide client is index 2 × 10 + 3 = 23.
TEST_F(WindowsTest, DrawingOnTheWindowContextShowsAtOnce) {
  const HWND hwnd = makeWindow(10, 10);
  const HDC dc = GetDC(hwnd);
  const int before = headless::presentCount(hwnd);
  SetPixel(dc, 3, 2, RGB(255, 0, 0));
  EXPECT_EQ(headless::presentCount(hwnd), before + 1);
  EXPECT_EQ(headless::windowPixels(hwnd)[2 * 10 + 3], RGB(255, 0, 0));
  // A memory context does not touch the window.
  const HDC mem = CreateCompatibleDC(dc);
  SelectObject(mem, CreateCompatibleBitmap(dc, 10, 10));
  SetPixel(mem, 4, 4, RGB(0, 255, 0));
  // Still no further present, and the window's pixel (4, 4), index 44, keeps the background.
  EXPECT_EQ(headless::presentCount(hwnd), before + 1);
  EXPECT_EQ(headless::windowPixels(hwnd)[4 * 10 + 4], kBackground);
  EXPECT_EQ(ReleaseDC(hwnd, dc), 1);
}

// Going from 4 by 4 to 6 by 3 keeps pixel (1, 1), now at index 1 × 6 + 1 = 7, fills the new column
// with the background, and makes row 3 out of range for the same context.
TEST_F(WindowsTest, ResizeKeepsThePictureAndFillsTheNewPart) {
  const HWND hwnd = makeWindow(4, 4);
  const HDC dc = GetDC(hwnd);
  SetPixel(dc, 1, 1, RGB(1, 2, 3));
  // Clearing first leaves only the resize's messages: one WM_SIZE with width 6 in the low word and
  // height 3 in the high.
  recorder().clear();
  headless::resize(hwnd, 6, 3);
  const std::vector<Seen> seen = recorder().seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].msg, WM_SIZE);
  EXPECT_EQ(seen[0].lParam, MAKELPARAM(6, 3));
  const std::vector<COLORREF> px = headless::windowPixels(hwnd);
  ASSERT_EQ(px.size(), 18u);
  EXPECT_EQ(px[1 * 6 + 1], RGB(1, 2, 3));
  EXPECT_EQ(px[0 * 6 + 5], kBackground);
  EXPECT_EQ(GetPixel(dc, 5, 2), kBackground);
  EXPECT_EQ(GetPixel(dc, 1, 3), CLR_INVALID);
}

// 16385 × 16384 = 268,451,840, just over 2^28 = 268,435,456; AdjustWindowRectEx turns that client
// size into the outer size CreateWindowExA takes.
TEST_F(WindowsTest, AClientAreaOfMoreThanTwoToTheTwentyEighthPixelsIsNeverMade) {
  // At creation the window is refused; a user's resize to such a size is not taken.
  constexpr DWORD kStyle = WS_VISIBLE | WS_OVERLAPPEDWINDOW;
  RECT outer{0, 0, 16385, 16384};
  AdjustWindowRectEx(&outer, kStyle, kFalse, 0);
  EXPECT_EQ(CreateWindowExA(0, "Test", nullptr, kStyle, 0, 0, outer.right - outer.left,
                            outer.bottom - outer.top, 0, 0, GetModuleHandleA(nullptr), nullptr),
            HWND{0});
  EXPECT_EQ(CreateWindowExA(0, "Test", nullptr, kStyle, 0, 0, 2147483600, 2147483600, 0, 0,
                            GetModuleHandleA(nullptr), nullptr),
            HWND{0});
  EXPECT_TRUE(recorder().seen().empty());
  const HWND hwnd = makeWindow(30, 20);
  recorder().clear();
  // Both sizes are over the limit, so no WM_SIZE is sent and the client keeps 30 × 20 = 600
  // pixels.
  headless::resize(hwnd, 65535, 65535);
  headless::resize(hwnd, 16385, 16384);
  EXPECT_TRUE(recorder().seen().empty());
  RECT client{};
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 30);
  EXPECT_EQ(client.bottom, 20);
  EXPECT_EQ(headless::windowPixels(hwnd).size(), 600u);
}

// Minimising leaves a 0 by 0 client with no pixels; restoring sends WM_SIZE with SIZE_RESTORED and
// the old 30 by 20, then WM_NCACTIVATE.
TEST_F(WindowsTest, MinimiseGivesAnEmptyClientAndRestoreBringsTheSizeBack) {
  const HWND hwnd = makeWindow(30, 20);
  recorder().clear();
  headless::minimize(hwnd);
  EXPECT_TRUE(IsIconic(hwnd));
  RECT client{};
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 0);
  EXPECT_EQ(client.bottom, 0);
  EXPECT_TRUE(headless::windowPixels(hwnd).empty());
  headless::restore(hwnd);
  EXPECT_FALSE(IsIconic(hwnd));
  const std::vector<Seen> seen = recorder().seen();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].msg, WM_SIZE);
  EXPECT_EQ(seen[0].wParam, SIZE_MINIMIZED);
  EXPECT_EQ(seen[0].lParam, 0);
  EXPECT_EQ(seen[1].msg, WM_SIZE);
  EXPECT_EQ(seen[1].wParam, SIZE_RESTORED);
  EXPECT_EQ(seen[1].lParam, MAKELPARAM(30, 20));
  EXPECT_EQ(seen[2].msg, WM_NCACTIVATE);
  EXPECT_EQ(headless::windowPixels(hwnd).size(), 600u);
}

// ShowWindow returns whether the window was visible before; a maximised client fills the whole
// 1280 by 1024 screen, with no frame taken off.
TEST_F(WindowsTest, ShowWindowMinimisesRestoresAndMaximises) {
  const HWND hwnd = makeWindow(30, 20);
  EXPECT_TRUE(ShowWindow(hwnd, SW_MINIMIZE));
  EXPECT_TRUE(IsIconic(hwnd));
  ShowWindow(hwnd, SW_RESTORE);
  RECT client{};
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 30);
  ShowWindow(hwnd, SW_MAXIMIZE);
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 1280);
  EXPECT_EQ(client.bottom, 1024);
  ShowWindow(hwnd, SW_HIDE);
  EXPECT_FALSE(ShowWindow(hwnd, SW_SHOW)) << "it was hidden";
  EXPECT_TRUE(SetForegroundWindow(hwnd));
}

// Before the pointer is first seen (it never moved), GetCursorPos puts it at the top-left
// corner of the client area of the window made last; before it, or once it is gone, at the
// screen's corner.
TEST_F(WindowsTest, APointerNotSeenYetRestsAtTheNewestClientAreasCorner) {
  // With no window yet, the pointer rests at the screen's corner.
  POINT pt{-1, -1};
  ASSERT_TRUE(GetCursorPos(&pt));
  EXPECT_EQ(pt.x, 0);
  EXPECT_EQ(pt.y, 0);
  makeWindow(100, 100, 0, 0);                    // client area from (4, 26)
  const HWND newest = makeWindow(50, 50, 300, 200);  // from (304, 226)
  ASSERT_TRUE(GetCursorPos(&pt));
  EXPECT_EQ(pt.x, 304);
  EXPECT_EQ(pt.y, 226);
  // With the newest window gone, the pointer goes back to the screen's corner, not to the older
  // window's client corner.
  ASSERT_TRUE(DestroyWindow(newest));
  ASSERT_TRUE(GetCursorPos(&pt));
  EXPECT_EQ(pt.x, 0);
  EXPECT_EQ(pt.y, 0);
  headless::mouseMove(14, 36);
  ASSERT_TRUE(GetCursorPos(&pt));
  EXPECT_EQ(pt.x, 14);
  EXPECT_EQ(pt.y, 36);
}

// As on Windows, the move is made a message when it is taken, which first sends
// WM_SETCURSOR to the window under the pointer.
TEST_F(WindowsTest, MouseMoveSetsTheCursorAndPostsClientCoordinates) {
  const HWND hwnd = makeWindow(100, 100, 0, 0);  // client area from (4, 26)
  recorder().clear();
  headless::mouseMove(14, 36);
  POINT pt{};
  ASSERT_TRUE(GetCursorPos(&pt));
  EXPECT_EQ(pt.x, 14);
  EXPECT_EQ(pt.y, 36);
  // Draining takes the posted move, which is when WM_SETCURSOR is sent; lParam is the screen point
  // less the client origin, 14 − 4 = 10 and 36 − 26 = 10.
  const std::vector<MSG> posted = drain();
  EXPECT_EQ(recorder().messages(), std::vector<UINT>{WM_SETCURSOR});
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, WM_MOUSEMOVE);
  EXPECT_EQ(posted[0].hwnd, hwnd);
  EXPECT_EQ(posted[0].lParam, MAKELPARAM(10, 10));
  recorder().clear();
  // This window's client ends at (104, 126), so (900, 900) lies outside it.
  headless::mouseMove(900, 900);  // over no window
  EXPECT_TRUE(recorder().messages().empty());
}

// The first SetCursor returns 0 as no cursor was set before, the second the arrow it replaces;
// cursor id 12345 loads nothing.
TEST_F(WindowsTest, ArrowCursorAndClassRules) {
  const HCURSOR arrow = LoadCursorA(0, IDC_ARROW);
  EXPECT_NE(arrow, 0u);
  EXPECT_EQ(SetCursor(arrow), 0u);
  EXPECT_EQ(SetCursor(arrow), arrow);
  EXPECT_EQ(LoadCursorA(0, 12345), 0u);
  WNDCLASSA wc{};
  wc.lpfnWndProc = recordingProc;
  wc.lpszClassName = "test";  // names compare without case
  // The class "Test" used for the windows above already exists, so "test" is refused with 0.
  EXPECT_EQ(RegisterClassA(&wc), 0);
  EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", nullptr, WS_VISIBLE, 0, 0, 9, 9, 0, 0, 0, nullptr),
            0u);
}

}  // namespace
}  // namespace morvane::plat::testing
