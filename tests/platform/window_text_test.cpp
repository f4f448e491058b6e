// A window's title: set by SetWindowTextA, read back by GetWindowTextA.
#include "test_support.h"

namespace morvane::plat::testing {
namespace {

using WindowTextTest = PlatformTest;

TEST_F(WindowTextTest, TitleSetIsReadBackCutToTheBuffer) {
  const HWND hwnd = makeWindow(40, 30);
  char text[16] = "not read";
  EXPECT_EQ(GetWindowTextA(hwnd, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  ASSERT_TRUE(SetWindowTextA(hwnd, "Life \x80 caf\xE9"));
  EXPECT_EQ(GetWindowTextA(hwnd, text, sizeof text), 11);
  EXPECT_STREQ(text, "Life \x80 caf\xE9");
  EXPECT_EQ(GetWindowTextA(hwnd, text, 5), 4);
  EXPECT_STREQ(text, "Life");
  EXPECT_FALSE(SetWindowTextA(0, "no window"));
}

}  // namespace
}  // namespace morvane::plat::testing
