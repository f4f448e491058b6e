// The emulation's largest picture, 2^28 pixels (16384 by 16384): one pixel more across or
// down is refused by each call that makes a picture, and a user's resize to the largest
// is taken (a GiB). A window and a DIB section of the largest size are made by the window
// library's test of a window of that size (tests/display/picture_limit_test.cpp).
#include <cstdint>
#include <utility>
#include <vector>

#include "core/surface.h"
#include "headless/headless.h"
#include "test_support.h"

namespace morvane::plat::testing {
namespace {

namespace headless = morvane::plat::headless;

using PictureLimitTest = PlatformTest;

constexpr std::pair<int, int> kOneMore[] = {{16385, 16384}, {16384, 16385}};

// A 32-bit DIB section of w by h pixels, rows from the top, or 0.
HBITMAP dibSection(int w, int h) {
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{40, w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  return CreateDIBSection(0, &info, DIB_RGB_COLORS, &bits, 0, 0);
}

// A visible framed window whose client area is w by h, or 0.
HWND windowWithClient(int w, int h) {
  constexpr DWORD kStyle = WS_VISIBLE | WS_OVERLAPPEDWINDOW;
  RECT outer{0, 0, w, h};
  AdjustWindowRectEx(&outer, kStyle, kFalse, 0);
  return CreateWindowExA(0, "Test", nullptr, kStyle, 0, 0, outer.right - outer.left,
                         outer.bottom - outer.top, 0, 0, GetModuleHandleA(nullptr), nullptr);
}

TEST(PictureFitsTest, TwoToTheTwentyEighthPixelsFitAndNotOneMore) {
  const std::pair<std::int64_t, std::int64_t> kLargest[] = {
      {16384, 16384}, {32768, 8192}, {std::int64_t{1} << 28, 1}, {1, std::int64_t{1} << 28}};
  for (const auto& [w, h] : kLargest) EXPECT_TRUE(core::pictureFits(w, h)) << w << " x " << h;
  const std::pair<std::int64_t, std::int64_t> kLarger[] = {
      {16385, 16384}, {16384, 16385}, {(std::int64_t{1} << 28) + 1, 1}, {1, (std::int64_t{1} << 28) + 1}};
  for (const auto& [w, h] : kLarger) EXPECT_FALSE(core::pictureFits(w, h)) << w << " x " << h;
}

TEST_F(PictureLimitTest, APictureOfOnePixelMoreIsNeverMade) {
  const HWND hwnd = makeWindow(30, 20);
  recorder().clear();
  for (const auto& [w, h] : kOneMore) {
    EXPECT_EQ(CreateCompatibleBitmap(0, w, h), 0u) << w << " x " << h;
    EXPECT_EQ(dibSection(w, h), 0u) << w << " x " << h;
    EXPECT_EQ(windowWithClient(w, h), 0u) << w << " x " << h;
    headless::resize(hwnd, w, h);
  }
  EXPECT_TRUE(recorder().seen().empty());
  RECT client{};
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 30);
  EXPECT_EQ(client.bottom, 20);
}

TEST_F(PictureLimitTest, AResizeToTwoToTheTwentyEighthPixelsIsTaken) {
  const HWND hwnd = makeWindow(30, 20);
  recorder().clear();
  headless::resize(hwnd, 16384, 16384);
  RECT client{};
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, 16384);
  EXPECT_EQ(client.bottom, 16384);
  const std::vector<Seen> seen = recorder().seen();
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().msg, WM_SIZE);
  EXPECT_EQ(seen.back().lParam, MAKELPARAM(16384, 16384));
  const HDC dc = GetDC(hwnd);
  EXPECT_EQ(GetPixel(dc, 16383, 16383), kBackground);
  ReleaseDC(hwnd, dc);
}

}  // namespace
}  // namespace morvane::plat::testing
