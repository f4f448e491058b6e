// The test helpers that depend on the implementation: the emulation's, through its
// headless driver.
#include "core/state.h"
#include "headless/headless.h"
#include "test_support.h"

namespace morvane::plat::testing {

void startFresh() { headless::reset(); }

// Answers CLR_INVALID for a point outside the client area or past the picture; pixels run row by
// row, so (3, 2) in a client 480 wide is index 2 * 480 + 3 = 963.
COLORREF shownPixel(HWND hwnd, int x, int y) {
  RECT client{};
  if (!GetClientRect(hwnd, &client) || x < 0 || y < 0 || x >= client.right || y >= client.bottom) {
    return CLR_INVALID;
  }
  const std::vector<COLORREF> picture = headless::windowPixels(hwnd);
  const auto i = static_cast<std::size_t>(y) * static_cast<std::size_t>(client.right) +
                 static_cast<std::size_t>(x);
  return i < picture.size() ? picture[i] : CLR_INVALID;
}

// Queues a key press of 'A' through the headless driver and returns WM_KEYDOWN as the message that
// press is taken to bring.
UINT queueFromTheSystem(HWND hwnd) {
  headless::keyPress(hwnd, 'A', 'a');
  return WM_KEYDOWN;
}

void pointerTo(int x, int y) { headless::mouseMove(x, y); }

void pressButton(Button button, bool down) {
  headless::mouseButton(static_cast<MouseButton>(button), down);
}

void turnWheel(int delta, bool horizontal) { headless::mouseWheel(delta, horizontal); }

void holdKey(HWND hwnd, UINT vk, bool down) { headless::holdKey(hwnd, vk, down); }

void waitForSentMessage(HWND hwnd) {
  const std::shared_ptr<core::Window> w = core::platform().windows.share(hwnd);
  // A failed ASSERT_TRUE returns from this function, so the owner is reached only through a window
  // that exists.
  ASSERT_TRUE(w) << "no window " << hwnd;
  for (;;) {
    {
      // The mutex is held only for the check and dropped before yielding, so a sending thread can
      // take it to add to incoming.
      std::lock_guard lock(w->owner->mutex);
      if (!w->owner->incoming.empty()) return;
    }
    std::this_thread::yield();
  }
}

}  // namespace morvane::plat::testing
