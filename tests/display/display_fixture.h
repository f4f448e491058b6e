// The fixture of the display library's tests: a fresh platform and a fresh
// library state around every test, and helpers to read surfaces back. It uses
// only public calls, so the tests built on it run on every implementation.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "display.h"
#include "display_internal.h"
#include "test_support.h"

namespace display::testing {

// The platform and the library as at program start: the library's window and its
// class go.
inline void resetAll() {
  if (plat::IsWindow(state._HW)) plat::DestroyWindow(state._HW);
  plat::UnregisterClassA("DefaultClass", plat::GetModuleHandleA(nullptr));
  morvane::plat::testing::startFresh();
  resetForTests();
}

class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override { resetAll(); }
  void TearDown() override { resetAll(); }

  // Handles every pending message; returns how many ISNEXTMSG took.
  static int pump() {
    int taken = 0;
    while (ISNEXTMSG()) ++taken;
    return taken;
  }

  // Handles every pending message of the window CREATEWIN has just made. On Windows a
  // window that appears under the mouse pointer is also given a mouse move; under Wine it
  // comes when the X server's report of the pointer entering the window arrives, which
  // may be after the queue was first found empty (CREATEWIN centres the window, and a
  // fresh X screen has its pointer at its centre). There it waits for that move too.
  static void settle() {
    bool moved = !(morvane::plat::testing::kRealWindows && pointerOverClientArea());
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (;;) {
      while (ISNEXTMSG()) moved = moved || state._MS.message == plat::WM_MOUSEMOVE;
      if (moved || std::chrono::steady_clock::now() > end) return;
      plat::Sleep(1);
    }
  }

  // True when the mouse pointer lies over the client area of the library's window.
  static bool pointerOverClientArea() {
    plat::POINT p{};
    plat::RECT outer{}, client{};
    if (!plat::GetCursorPos(&p) || !plat::GetWindowRect(state._HW, &outer) ||
        !plat::GetClientRect(state._HW, &client)) {
      return false;
    }
    // A framed window's border is equally wide on every side; its caption lies above the
    // client area.
    const plat::LONG border = (outer.right - outer.left - client.right) / 2;
    const plat::LONG left = outer.left + border;
    const plat::LONG top = outer.bottom - border - client.bottom;
    return p.x >= left && p.x < left + client.right && p.y >= top && p.y < top + client.bottom;
  }

  // The colour of (x, y) on surface B.
  static Colour pixel(PBITMAP B, int x, int y) { return plat::GetPixel(B->DC, x, y); }

  // Every pixel of B, row by row from the top.
  static std::vector<Colour> pixels(PBITMAP B) {
    std::vector<Colour> all;
    for (int y = 0; y < static_cast<int>(B->HEIGHT); ++y) {
      for (int x = 0; x < static_cast<int>(B->WIDTH); ++x) all.push_back(pixel(B, x, y));
    }
    return all;
  }

  // The colour the window shows at client point (x, y).
  static Colour shown(int x, int y) { return morvane::plat::testing::shownPixel(state._HW, x, y); }
};

}  // namespace display::testing
