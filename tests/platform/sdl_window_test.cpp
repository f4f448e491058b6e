// A real SDL2 window under X: draw through the platform calls, then read the
// window's pixels back through X11 (XGetImage of its native window).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fonts/fonts.h"
#include "platform.h"
#include "runtime/runtime_error.h"
#include "sdl/keys.h"
#include "sdl/sdl_window.h"

// Xlib last: its macros (None, Bool, Status...) clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace morvane::plat {
namespace {

constexpr int kW = 120;
constexpr int kH = 80;
constexpr COLORREF kBack = RGB(200, 30, 30);
constexpr COLORREF kBox = RGB(20, 40, 220);
constexpr COLORREF kInk = RGB(255, 255, 255);

LRESULT MORVANE_CALLBACK plainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The screenshot of an X window as COLORREF values, row by row.
std::vector<COLORREF> grab(Display* x, unsigned long window) {
  XImage* image = XGetImage(x, window, 0, 0, kW, kH, AllPlanes, ZPixmap);
  if (!image) return {};
  std::vector<COLORREF> out;
  for (int y = 0; y < kH; ++y) {
    for (int px = 0; px < kW; ++px) {
      const unsigned long p = XGetPixel(image, px, y);  // 0xRRGGBB on a 24-bit TrueColor screen
      out.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    }
  }
  XDestroyImage(image);
  return out;
}

// What the client area should show: background, a box, and "Hi" in white at (60, 50).
COLORREF expected(int x, int y) {
  const fonts::BitmapFont& f = fonts::vga16();
  if (y >= 50 && y < 66 && x >= 60 && x < 76) {
    const char c = x < 68 ? 'H' : 'i';
    if (f.pixel(c, (x - 60) % 8, y - 50)) return kInk;
  }
  if (x >= 10 && x < 50 && y >= 5 && y < 25) return kBox;
  return kBack;
}

// A visible kW by kH window of class `name` with a kBack background.
HWND openWindow(const char* name) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = plainProc;
  wc.hbrBackground = CreateSolidBrush(kBack);
  wc.lpszClassName = name;
  EXPECT_NE(RegisterClassA(&wc), 0);
  constexpr DWORD kStyle = WS_VISIBLE | WS_OVERLAPPEDWINDOW;
  RECT outer{0, 0, kW, kH};
  AdjustWindowRectEx(&outer, kStyle, kFalse, 0);
  return CreateWindowExA(0, name, nullptr, kStyle, 40, 40, outer.right - outer.left,
                         outer.bottom - outer.top, 0, 0, 0, nullptr);
}

// Takes screenshots of the window until one shows want(x, y) at every pixel or 5 s
// have passed, handling the window's messages between them when `pump` (the window
// maps asynchronously; an expose presents the picture again). Returns how many
// pixels of the last screenshot differ (-1: none was taken) and that screenshot.
template <class Want>
int differingOnScreen(Display* x, HWND hwnd, Want want, bool pump, std::vector<COLORREF>& shot) {
  const unsigned long native = sdl::x11Window(hwnd);
  EXPECT_NE(native, 0u);
  int wrong = -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (wrong != 0 && std::chrono::steady_clock::now() < deadline) {
    MSG m;
    while (pump && PeekMessageA(&m, hwnd, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(x, native, &attrs) || attrs.map_state != IsViewable) continue;
    EXPECT_EQ(attrs.width, kW);
    EXPECT_EQ(attrs.height, kH);
    shot = grab(x, native);
    if (shot.size() != static_cast<std::size_t>(kW * kH)) continue;
    wrong = 0;
    for (int i = 0; i < kW * kH; ++i) wrong += shot[i] != want(i % kW, i / kW);
  }
  return wrong;
}

// The text property `property` of an X window (a title: _NET_WM_NAME, WM_NAME) in UTF-8;
// "" when the window has none.
std::string textOnX(Display* x, unsigned long window, Atom property) {
  XTextProperty text{};
  if (!XGetTextProperty(x, window, &text, property)) return "";
  char** list = nullptr;
  int count = 0;
  std::string out;
  if (Xutf8TextPropertyToTextList(x, &text, &list, &count) == Success && count > 0) out = list[0];
  if (list) XFreeStringList(list);
  XFree(text.value);
  return out;
}

// Reads the property until it is `want` or 5 s have passed (the window's connection and
// ours reach the X server apart); returns what it read last.
std::string awaitTextOnX(Display* x, unsigned long window, Atom property, const std::string& want) {
  std::string text = textOnX(x, window, property);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (text != want && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    text = textOnX(x, window, property);
  }
  return text;
}

// A test of real windows on the X display the tests run under (skipped without one),
// with a connection of its own to that display for the screenshots.
class SdlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display";
    x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
  }
  void TearDown() override {
    if (x != nullptr) XCloseDisplay(x);
  }

  // Opens a window of class `name` into `hwnd` (see openWindow) and waits until the
  // screen shows its background.
  void openShownBlank(const char* name, HWND& hwnd) {
    hwnd = openWindow(name);
    ASSERT_NE(hwnd, 0u);
    std::vector<COLORREF> shot;
    ASSERT_EQ(differingOnScreen(x, hwnd, [](int, int) { return kBack; }, true, shot), 0);
  }

  Display* x = nullptr;  // the screenshots' connection to the X display
};

TEST_F(SdlWindowTest, DrawnPixelsReachTheScreen) {
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
  const HWND hwnd = openWindow("SdlTest");
  ASSERT_NE(hwnd, 0u);
  RECT client{};
  GetClientRect(hwnd, &client);
  EXPECT_EQ(client.right, kW);
  EXPECT_EQ(client.bottom, kH);

  const HDC dc = GetDC(hwnd);
  const HBRUSH box = CreateSolidBrush(kBox);
  const RECT boxRect{10, 5, 50, 25};
  FillRect(dc, &boxRect, box);
  SetTextColor(dc, kInk);
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 60, 50, "Hi", 2);

  std::vector<COLORREF> shot;
  EXPECT_EQ(differingOnScreen(x, hwnd, expected, true, shot), 0) << "pixels differing from the drawing";
  ASSERT_EQ(shot.size(), static_cast<std::size_t>(kW * kH));
  EXPECT_EQ(shot[10 * kW + 20], kBox);
  EXPECT_EQ(shot[70 * kW + 100], kBack);
  ReleaseDC(hwnd, dc);
  EXPECT_TRUE(DestroyWindow(hwnd));
}

// The title reaches X where window managers and task bars read it: _NET_WM_NAME, in
// UTF-8 (the Windows-1252 bytes given converted), and the older WM_NAME, which SDL writes
// in the encoding of the C library's locale and so holds an ASCII title as it is. A new
// window has neither.
TEST_F(SdlWindowTest, TheTitleSetIsTheNativeWindowsName) {
  const HWND hwnd = openWindow("SdlTitle");
  ASSERT_NE(hwnd, 0u);
  const unsigned long native = sdl::x11Window(hwnd);
  ASSERT_NE(native, 0u);
  const Atom netName = XInternAtom(x, "_NET_WM_NAME", False);
  const std::pair<Atom, const char*> names[] = {{netName, "_NET_WM_NAME"}, {XA_WM_NAME, "WM_NAME"}};
  for (const auto& [property, name] : names) EXPECT_EQ(textOnX(x, native, property), "") << name;
  ASSERT_TRUE(SetWindowTextA(hwnd, "Life \x80 caf\xE9"));
  const std::string utf8 = "Life \xE2\x82\xAC caf\xC3\xA9";
  EXPECT_EQ(awaitTextOnX(x, native, netName, utf8), utf8);
  ASSERT_TRUE(SetWindowTextA(hwnd, "Life"));
  for (const auto& [property, name] : names) {
    EXPECT_EQ(awaitTextOnX(x, native, property, "Life"), "Life") << name;
  }
  EXPECT_TRUE(DestroyWindow(hwnd));
}

// The screen shows at most one picture per refresh: presents that come faster are
// merged into a later show, and the last picture reaches the screen with no present
// or message after it to carry it there.
TEST_F(SdlWindowTest, TheLastOfQuickPresentsReachesTheScreen) {
  HWND hwnd = 0;
  ASSERT_NO_FATAL_FAILURE(openShownBlank("SdlQuick", hwnd));
  const HDC dc = GetDC(hwnd);
  const RECT all{0, 0, kW, kH};
  const HBRUSH box = CreateSolidBrush(kBox);
  const HBRUSH ink = CreateSolidBrush(kInk);
  // A picture every millisecond for a while, the last one ink: shows happen meanwhile,
  // so the last present comes within a refresh of one and has to wait for the next.
  for (int i = 0; i < 60; ++i) {
    FillRect(dc, &all, i % 2 == 0 ? box : ink);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::vector<COLORREF> shot;
  EXPECT_EQ(differingOnScreen(x, hwnd, [](int, int) { return kInk; }, false, shot), 0);
  ReleaseDC(hwnd, dc);
  EXPECT_TRUE(DestroyWindow(hwnd));
}

// Presents of different parts of the window that come within one refresh are shown
// together at the next: none of the parts drawn in between is lost, though each
// present names only its own. Eight tiles, each drawn and presented on its own right
// after the other, cover the window; the screen must show every one of them.
TEST_F(SdlWindowTest, EveryPartOfQuickPartialPresentsReachesTheScreen) {
  HWND hwnd = 0;
  ASSERT_NO_FATAL_FAILURE(openShownBlank("SdlParts", hwnd));
  // Tile i is 30 by 40 pixels, at column i % 4 and row i / 4, each in a colour of its own.
  constexpr int kTileW = kW / 4, kTileH = kH / 2;
  auto tileColour = [](int i) { return RGB(30 * i, 255 - 30 * i, 60 + 20 * i); };
  auto want = [&](int px, int py) { return tileColour(px / kTileW + 4 * (py / kTileH)); };
  const HDC dc = GetDC(hwnd);
  std::vector<HBRUSH> brushes;
  for (int i = 0; i < 8; ++i) brushes.push_back(CreateSolidBrush(tileColour(i)));
  for (int i = 0; i < 8; ++i) {
    const RECT tile{i % 4 * kTileW, i / 4 * kTileH, (i % 4 + 1) * kTileW, (i / 4 + 1) * kTileH};
    FillRect(dc, &tile, brushes[static_cast<std::size_t>(i)]);
  }
  std::vector<COLORREF> shot;
  EXPECT_EQ(differingOnScreen(x, hwnd, want, false, shot), 0) << "pixels differing from the tiles";
  ReleaseDC(hwnd, dc);
  for (HBRUSH brush : brushes) DeleteObject(brush);
  EXPECT_TRUE(DestroyWindow(hwnd));
}

// A program may move the pointer by warping it (XWarpPointer, as `xdotool mousemove`
// does), which moves no device: each move it makes, and the position the platform gives
// after it, are where the pointer went.
TEST_F(SdlWindowTest, APointerWarpedByAProgramIsWhereItWent) {
  HWND hwnd = 0;
  ASSERT_NO_FATAL_FAILURE(openShownBlank("SdlWarp", hwnd));
  const unsigned long native = sdl::x11Window(hwnd);
  int left = 0, top = 0;
  ::Window child = 0;
  XTranslateCoordinates(x, native, DefaultRootWindow(x), 0, 0, &left, &top, &child);
  for (const POINT to : {POINT{10, 10}, POINT{70, 50}, POINT{100, 20}}) {
    XWarpPointer(x, 0, native, 0, 0, 0, 0, to.x, to.y);
    XSync(x, False);
    const LPARAM want = MAKELPARAM(static_cast<WORD>(to.x), static_cast<WORD>(to.y));
    bool moved = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!moved && std::chrono::steady_clock::now() < deadline) {
      MSG m;
      while (PeekMessageA(&m, hwnd, 0, 0, PM_REMOVE)) {
        moved = moved || (m.message == WM_MOUSEMOVE && m.lParam == want);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(moved) << "no move to " << to.x << "," << to.y;
    POINT at{};
    ASSERT_TRUE(GetCursorPos(&at));
    EXPECT_EQ(at.x, left + to.x);
    EXPECT_EQ(at.y, top + to.y);
  }
  EXPECT_TRUE(DestroyWindow(hwnd));
}

}  // namespace
}  // namespace morvane::plat

namespace morvane::plat::sdl {
namespace {

TEST(SdlKeysTest, KeysMapToVirtualKeysAndTypedCharacters) {
  struct Case {
    SDL_Keycode key;
    Uint16 mods;
    UINT vk;
    char typed;
  };
  const Case cases[] = {
      {SDLK_a, KMOD_NONE, 'A', 'a'},        {SDLK_a, KMOD_LSHIFT, 'A', 'A'},
      {SDLK_a, KMOD_CAPS, 'A', 'A'},        {SDLK_a, KMOD_LCTRL, 'A', '\x01'},
      {SDLK_7, KMOD_NONE, '7', '7'},        {SDLK_7, KMOD_RSHIFT, '7', '&'},
      {SDLK_SPACE, KMOD_NONE, 0x20, ' '},   {SDLK_RETURN, KMOD_NONE, 0x0D, '\r'},
      {SDLK_ESCAPE, KMOD_NONE, 0x1B, 0x1B}, {SDLK_LEFT, KMOD_NONE, 0x25, 0},
      {SDLK_F1, KMOD_NONE, 0x70, 0},        {SDLK_F24, KMOD_NONE, 0x87, 0},
      {SDLK_KP_5, KMOD_NUM, 0x65, '5'},     {SDLK_KP_5, KMOD_NONE, 0x65, 0},
      {SDLK_KP_PLUS, KMOD_NONE, 0x6B, '+'}, {SDLK_LSHIFT, KMOD_LSHIFT, 0x10, 0},
      {SDLK_SEMICOLON, KMOD_SHIFT, 0xBA, ':'}, {SDLK_DELETE, KMOD_NONE, 0x2E, 0},
      {SDLK_MUTE, KMOD_NONE, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(virtualKey(c.key), c.vk) << SDL_GetKeyName(c.key);
    EXPECT_EQ(typedCharacter(c.key, c.mods), c.typed) << SDL_GetKeyName(c.key) << " mods " << c.mods;
  }
}

}  // namespace
}  // namespace morvane::plat::sdl

namespace morvane::plat {
namespace {

// Without a display there is nothing to open a window on: the program ends with
// one line of its own giving the reason, and the status of an unusable display.
TEST(SdlWindowDeathTest, NoDisplayEndsTheProgramSayingWhy) {
  // A fresh process: this one may already run SDL's video thread, which a fork would not carry.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto createWithoutDisplay = [] {
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    WNDCLASSA wc{};
    wc.lpfnWndProc = plainProc;
    wc.lpszClassName = "NoDisplay";
    RegisterClassA(&wc);
    CreateWindowExA(0, "NoDisplay", nullptr, WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, 0,
                    0, GetModuleHandleA(nullptr), nullptr);
    std::exit(3);
  };
  EXPECT_EXIT(createWithoutDisplay(), testing::ExitedWithCode(rt::kDisplayUnavailable),
              "^[a-z_]+: cannot open a window: DISPLAY is not set\n$");
}

}  // namespace
}  // namespace morvane::plat
