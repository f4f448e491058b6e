// The test helpers that depend on the implementation: the real Windows services'.
#include "test_support.h"
#include "win32/native.h"

namespace morvane::plat::testing {

// The system keeps no state of ours between tests that a test has not taken back
// itself (PlatformTest::TearDown), so nothing is left to do.
void startFresh() {}

COLORREF shownPixel(HWND hwnd, int x, int y) {
  const HDC dc = GetDC(hwnd);
  const COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  return colour;
}

UINT queueFromTheSystem(HWND hwnd) {
  ::InvalidateRect(win32::native<::HWND>(hwnd), nullptr, FALSE);
  return WM_PAINT;
}

namespace {

// Hands one input event to the system, as a device would.
void send(::INPUT input) { ::SendInput(1, &input, sizeof input); }

// The SendInput flags of each button (in Button's order) going down and up, and its data.
struct ButtonInput {
  ::DWORD down, up, data;
};
constexpr ButtonInput kButtonInputs[] = {
    {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, 0},
    {MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, 0},
    {MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, 0},
    {MOUSEEVENTF_XDOWN, MOUSEEVENTF_XUP, XBUTTON1},
    {MOUSEEVENTF_XDOWN, MOUSEEVENTF_XUP, XBUTTON2},
};

}  // namespace

void pointerTo(int x, int y) { ::SetCursorPos(x, y); }

void pressButton(Button button, bool down) {
  ::INPUT input{};
  const ButtonInput& b = kButtonInputs[static_cast<int>(button)];
  input.type = INPUT_MOUSE;
  input.mi.mouseData = b.data;
  input.mi.dwFlags = down ? b.down : b.up;
  send(input);
}

void turnWheel(int delta, bool horizontal) {
  ::INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.mouseData = static_cast<::DWORD>(delta);
  input.mi.dwFlags = horizontal ? MOUSEEVENTF_HWHEEL : MOUSEEVENTF_WHEEL;
  send(input);
}

void holdKey(HWND, UINT vk, bool down) {
  ::INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = static_cast<::WORD>(vk);
  input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  send(input);
}

}  // namespace morvane::plat::testing
