// Pointer input as the window system hands it over: the messages of the buttons and the
// wheel, the state of the buttons and keys they carry, and the capture. On the emulation
// its headless driver plays the user; on Windows SendInput does, and under Wine its real
// user32 forms the messages, so both must come out the same.
#include <chrono>
#include <functional>

#include "test_support.h"

namespace morvane::plat::testing {
namespace {

// A window far from where the other tests put theirs: under Wine they run beside these
// on the same screen, and input goes to the window under the pointer.
constexpr int kX = 1000, kY = 20, kW = 120, kH = 80;

// The client point the tests press at.
constexpr int kPressX = 30, kPressY = 20;

// A button or wheel message (not a move).
bool buttonOrWheel(const MSG& m) {
  return m.message >= WM_LBUTTONDOWN && m.message <= WM_MOUSEHWHEEL;
}

class MouseTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    hwnd_ = makeWindow(kW, kH, kX, kY);
    SetForegroundWindow(hwnd_);
  }

  // The client point (x, y) on the screen, from where the window is now (a window
  // manager may have placed it elsewhere than asked).
  POINT onScreen(int x, int y) const {
    RECT outer{}, decoration{0, 0, 0, 0};
    GetWindowRect(hwnd_, &outer);
    AdjustWindowRectEx(&decoration, WS_VISIBLE | WS_OVERLAPPEDWINDOW, kFalse, 0);
    return POINT{outer.left - decoration.left + x, outer.top - decoration.top + y};
  }

  // Moves the pointer to the client point (x, y) and waits for the move to arrive.
  void pointAt(int x, int y) {
    const POINT at = onScreen(x, y);
    pointerTo(at.x, at.y);
    const MSG m = next([&](const MSG& n) {
      return n.message == WM_MOUSEMOVE && n.lParam == MAKELPARAM(static_cast<WORD>(x),
                                                                 static_cast<WORD>(y));
    });
    ASSERT_EQ(m.message, WM_MOUSEMOVE) << "no move to " << x << "," << y;
  }

  // Takes the window's messages until one that `wanted` accepts, which it returns; a zero
  // message when none came within 10 s (Windows hands input over a little later).
  MSG next(const std::function<bool(const MSG&)>& wanted) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    MSG m{};
    while (std::chrono::steady_clock::now() < end) {
      while (PeekMessageA(&m, hwnd_, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&m);
        if (wanted(m)) return m;
      }
      WaitMessageTimeout(10);
    }
    return MSG{};
  }

  HWND hwnd_ = 0;  // the window pressed on
};

// What a user does, and the message Windows makes of it at the client point
// (kPressX, kPressY): its number and the two words of wParam.
struct Step {
  const char* what;
  std::function<void(HWND)> act;
  UINT message;
  WORD keys;  // the MK_ state
  int high;   // XBUTTON1 or 2, or the wheel's turn
};

void press(Button b) { pressButton(b, true); }
void release(Button b) { pressButton(b, false); }

TEST_F(MouseTest, ButtonsAndTheWheelCarryTheirPointAndTheStateAfterThem) {
  ASSERT_NO_FATAL_FAILURE(pointAt(kPressX, kPressY));
  const Step steps[] = {
      {"left down", [](HWND) { press(Button::kLeft); }, WM_LBUTTONDOWN, MK_LBUTTON, 0},
      {"left up", [](HWND) { release(Button::kLeft); }, WM_LBUTTONUP, 0, 0},
      // The class asks for no double clicks (CS_DBLCLKS): a second click is a click.
      {"left down again", [](HWND) { press(Button::kLeft); }, WM_LBUTTONDOWN, MK_LBUTTON, 0},
      {"right down, left held", [](HWND) { press(Button::kRight); }, WM_RBUTTONDOWN,
       MK_LBUTTON | MK_RBUTTON, 0},
      {"left up, right held", [](HWND) { release(Button::kLeft); }, WM_LBUTTONUP, MK_RBUTTON, 0},
      {"right up", [](HWND) { release(Button::kRight); }, WM_RBUTTONUP, 0, 0},
      {"middle down", [](HWND) { press(Button::kMiddle); }, WM_MBUTTONDOWN, MK_MBUTTON, 0},
      {"middle up", [](HWND) { release(Button::kMiddle); }, WM_MBUTTONUP, 0, 0},
      {"X1 down", [](HWND) { press(Button::kX1); }, WM_XBUTTONDOWN, MK_XBUTTON1, XBUTTON1},
      {"X1 up", [](HWND) { release(Button::kX1); }, WM_XBUTTONUP, 0, XBUTTON1},
      {"X2 down", [](HWND) { press(Button::kX2); }, WM_XBUTTONDOWN, MK_XBUTTON2, XBUTTON2},
      {"X2 up", [](HWND) { release(Button::kX2); }, WM_XBUTTONUP, 0, XBUTTON2},
      {"wheel a notch away", [](HWND) { turnWheel(WHEEL_DELTA, false); }, WM_MOUSEWHEEL, 0,
       WHEEL_DELTA},
      {"wheel two notches back", [](HWND) { turnWheel(-2 * WHEEL_DELTA, false); },
       WM_MOUSEWHEEL, 0, -2 * WHEEL_DELTA},
      {"wheel a notch right", [](HWND) { turnWheel(WHEEL_DELTA, true); }, WM_MOUSEHWHEEL, 0,
       WHEEL_DELTA},
      {"Shift held, left down",
       [](HWND h) {
         holdKey(h, 0x10, true);
         press(Button::kLeft);
       },
       WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 0},
      {"left up, Shift held", [](HWND) { release(Button::kLeft); }, WM_LBUTTONUP, MK_SHIFT, 0},
      {"Shift let go, Ctrl held, wheel",
       [](HWND h) {
         holdKey(h, 0x10, false);
         holdKey(h, 0x11, true);
         turnWheel(WHEEL_DELTA, false);
       },
       WM_MOUSEWHEEL, MK_CONTROL, WHEEL_DELTA},
      {"Ctrl let go, wheel",
       [](HWND h) {
         holdKey(h, 0x11, false);
         turnWheel(-WHEEL_DELTA, false);
       },
       WM_MOUSEWHEEL, 0, -WHEEL_DELTA},
  };
  const LPARAM client = MAKELPARAM(kPressX, kPressY);
  const POINT at = onScreen(kPressX, kPressY);
  const LPARAM screen = MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y));
  for (const Step& s : steps) {
    s.act(hwnd_);
    const MSG m = next(buttonOrWheel);
    EXPECT_EQ(m.message, s.message) << s.what;
    EXPECT_EQ(m.wParam, MAKEWPARAM(s.keys, static_cast<WORD>(s.high))) << s.what;
    // The wheel's messages carry the point on the screen. Wine (8.0) gives WM_MOUSEHWHEEL
    // the client point instead, unlike Windows; the emulation does as Windows does.
    const LPARAM point = s.message == WM_MOUSEWHEEL    ? screen
                         : s.message == WM_MOUSEHWHEEL ? byBackend(screen, client)
                                                       : client;
    EXPECT_EQ(m.lParam, point) << s.what;
  }
}

TEST_F(MouseTest, TheCaptureTakesMovesAndTheReleaseOutsideTheWindow) {
  ASSERT_NO_FATAL_FAILURE(pointAt(kPressX, kPressY));
  press(Button::kLeft);
  ASSERT_EQ(next(buttonOrWheel).message, WM_LBUTTONDOWN);
  EXPECT_EQ(SetCapture(hwnd_), 0u);
  // Left of the window and below it: over no window of the test's.
  const int outX = -20, outY = kH + 30;
  const LPARAM outside = MAKELPARAM(static_cast<WORD>(outX), static_cast<WORD>(outY));
  const POINT out = onScreen(outX, outY);
  pointerTo(out.x, out.y);
  const MSG moved = next([](const MSG& m) { return m.message == WM_MOUSEMOVE; });
  EXPECT_EQ(moved.lParam, outside);
  EXPECT_EQ(moved.wParam, MK_LBUTTON);
  release(Button::kLeft);
  const MSG up = next(buttonOrWheel);
  EXPECT_EQ(up.message, WM_LBUTTONUP);
  EXPECT_EQ(up.wParam, 0u);
  EXPECT_EQ(up.lParam, outside);
  EXPECT_TRUE(ReleaseCapture());
  // Without it a click there is not the window's: the next it gets is the one inside.
  press(Button::kLeft);
  release(Button::kLeft);
  ASSERT_NO_FATAL_FAILURE(pointAt(kPressX, kPressY));
  press(Button::kLeft);
  release(Button::kLeft);
  const MSG inside = next(buttonOrWheel);
  EXPECT_EQ(inside.message, WM_LBUTTONDOWN);
  EXPECT_EQ(inside.lParam, MAKELPARAM(kPressX, kPressY));
}

}  // namespace
}  // namespace morvane::plat::testing
