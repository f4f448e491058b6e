// Window classes, windows, their states and the native events that change them.
#include <algorithm>
#include <cstring>
#include <optional>
#include <strings.h>

#include "core/state.h"

namespace morvane::plat {

using core::Window;

namespace {

// The decoration around a window's client area, in pixels.
struct Decor {
  int left, top, right, bottom;
};

// The frame (and caption) a window of `style` gets. Overlapped windows are always
// framed and captioned; pop-ups only with WS_THICKFRAME / WS_CAPTION.
Decor decorFor(DWORD style) {
  const FrameMetrics m = core::platform().driver.frameMetrics();
  const bool popup = (style & WS_POPUP) != 0;
  const bool framed = !popup || (style & (WS_THICKFRAME | WS_CAPTION)) != 0;
  const bool captioned = !popup || (style & WS_CAPTION) == WS_CAPTION;
  const int fx = framed ? m.frameX : 0;
  const int fy = framed ? m.frameY : 0;
  return Decor{fx, fy + (captioned ? m.caption : 0), fx, fy};
}

LPARAM packPoint(int lo, int hi) {
  return MAKELPARAM(static_cast<WORD>(lo), static_cast<WORD>(hi));
}

// Gives the window a client area of w by h (kept pixels stay, new ones get the
// background), shows it and sends WM_SIZE with `type`.
void setClientSize(Window& w, int cw, int ch, WPARAM type) {
  {
    std::lock_guard lock(pictureMutex());  // a driver may be reading the picture
    w.picture.resize(cw, ch, core::backgroundPixel(w));
  }
  core::presentWindow(w, RECT{0, 0, cw, ch});
  core::callProc(w, WM_SIZE, type, packPoint(cw, ch));
}

void minimize(Window& w) {
  if (w.iconic) return;
  if (!w.maximized) w.normalSize = SIZE{w.picture.width, w.picture.height};
  w.iconic = true;
  setClientSize(w, 0, 0, SIZE_MINIMIZED);
}

void restore(Window& w) {
  if (!w.iconic && !w.maximized) return;
  w.iconic = false;
  w.maximized = false;
  setClientSize(w, w.normalSize.cx, w.normalSize.cy, SIZE_RESTORED);
}

void maximize(Window& w) {
  if (w.maximized && !w.iconic) return;
  if (!w.iconic) w.normalSize = SIZE{w.picture.width, w.picture.height};
  w.iconic = false;
  w.maximized = true;
  const RECT area = core::platform().driver.usableArea();
  w.clientOrigin = POINT{area.left, area.top};
  setClientSize(w, area.right - area.left, area.bottom - area.top, SIZE_MAXIMIZED);
}

// The user gave the window a client area of cw by ch. A size whose picture does not fit
// is not taken (the window keeps its size), as Windows keeps a window within its largest
// tracking size.
void resized(Window& w, int cw, int ch) {
  if (w.iconic || !core::pictureFits(cw, ch) || (cw == w.picture.width && ch == w.picture.height)) {
    return;
  }
  if (!w.maximized) w.normalSize = SIZE{cw, ch};
  setClientSize(w, cw, ch, w.maximized ? SIZE_MAXIMIZED : SIZE_RESTORED);
}

void moved(Window& w, int x, int y) {
  if (w.clientOrigin.x == x && w.clientOrigin.y == y) return;
  w.clientOrigin = POINT{x, y};
  core::callProc(w, WM_MOVE, 0, packPoint(x, y));
}

// Runs `apply` on the window on its owner thread (now, or at its next PeekMessageA).
template <class F>
void onWindow(HWND hwnd, F apply) {
  core::deliver(
      hwnd,
      [apply](Window& w) -> LRESULT {
        apply(w);
        return 0;
      },
      false);
}

// What Windows makes of each mouse button, in MouseButton's order: its MK_ bit, its
// down message (the up message is the next number) and the high word of their wParam.
struct ButtonMessages {
  WPARAM bit;
  UINT down;
  WORD which;
};
constexpr ButtonMessages kButtons[] = {
    {MK_LBUTTON, WM_LBUTTONDOWN, 0},         {MK_RBUTTON, WM_RBUTTONDOWN, 0},
    {MK_MBUTTON, WM_MBUTTONDOWN, 0},         {MK_XBUTTON1, WM_XBUTTONDOWN, XBUTTON1},
    {MK_XBUTTON2, WM_XBUTTONDOWN, XBUTTON2},
};

inline constexpr UINT kVkShift = 0x10;    // the virtual-key code of either Shift key
inline constexpr UINT kVkControl = 0x11;  // of either Ctrl key

// Notes the button or key of MK_ bit `bit` going down or up; returns the MK_ state after it.
WPARAM hold(WPARAM bit, bool down) {
  std::atomic<WPARAM>& held = core::platform().heldKeys;
  return down ? held.fetch_or(bit) | bit : held.fetch_and(~bit) & ~bit;
}

// Notes where the pointer is on the screen, for GetCursorPos and the messages posted next.
void notePointer(int x, int y) {
  core::Platform& p = core::platform();
  p.cursorX.store(x, std::memory_order_relaxed);
  p.cursorY.store(y, std::memory_order_relaxed);
}

// Queues pointer input at (x, y) on the screen for the thread of the window it may go to:
// the window that has the capture, else `under`, the window the driver found under the
// pointer. Which of the thread's windows takes it is decided when it is taken
// (PeekMessageA).
void queueInput(HWND under, UINT message, WPARAM wParam, int x, int y) {
  const HWND capture = core::platform().capture.load();
  const std::shared_ptr<Window> w = core::platform().windows.share(capture != 0 ? capture : under);
  if (!w) return;
  core::ThreadQueue& q = *w->owner;
  std::lock_guard lock(q.mutex);
  if (q.closed || !w->alive.load()) return;
  q.input.push_back(core::PointerInput{under, message, wParam, POINT{x, y}, core::messageTime()});
  q.wake.notify_all();
}

// The core's receiver of native events.
class CoreEvents final : public EventSink {
 public:
  void windowClosed(HWND hwnd) override {
    onWindow(hwnd, [](Window& w) { core::callProc(w, WM_CLOSE, 0, 0); });
  }
  void windowResized(HWND hwnd, int w, int h) override {
    onWindow(hwnd, [=](Window& win) { resized(win, w, h); });
  }
  void windowMinimized(HWND hwnd) override { onWindow(hwnd, minimize); }
  void windowRestored(HWND hwnd) override { onWindow(hwnd, restore); }
  void windowMoved(HWND hwnd, int x, int y) override {
    onWindow(hwnd, [=](Window& w) { moved(w, x, y); });
  }
  void windowFocus(HWND hwnd, bool gained) override {
    onWindow(hwnd, [=](Window& w) { core::callProc(w, WM_NCACTIVATE, gained ? 1 : 0, 0); });
  }
  void windowExposed(HWND hwnd) override {
    onWindow(hwnd, [](Window& w) {
      core::presentWindow(w, RECT{0, 0, w.picture.width, w.picture.height});
    });
  }
  void key(HWND hwnd, UINT vk, bool down, char typed) override {
    if (vk == kVkShift || vk == kVkControl) hold(vk == kVkShift ? MK_SHIFT : MK_CONTROL, down);
    const LPARAM lParam = 1 | (static_cast<LPARAM>(static_cast<unsigned char>(typed)) << 16) |
                          (down ? 0 : static_cast<LPARAM>(0xC0000000u));
    PostMessageA(hwnd, down ? WM_KEYDOWN : WM_KEYUP, vk, lParam);
  }
  void mouseMoved(HWND hwnd, int x, int y) override {
    notePointer(x, y);
    queueInput(hwnd, WM_MOUSEMOVE, core::platform().heldKeys.load(), x, y);
  }
  void mouseButton(HWND hwnd, int x, int y, MouseButton button, bool down) override {
    notePointer(x, y);
    const ButtonMessages& b = kButtons[static_cast<int>(button)];
    const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(hold(b.bit, down)), b.which);
    queueInput(hwnd, down ? b.down : b.down + 1, wParam, x, y);
  }
  void mouseWheel(HWND hwnd, int x, int y, int delta, bool horizontal) override {
    notePointer(x, y);
    const WPARAM wParam = MAKEWPARAM(static_cast<WORD>(core::platform().heldKeys.load()),
                                     static_cast<WORD>(delta));
    queueInput(hwnd, horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, wParam, x, y);
  }
  void filesDropped(HWND hwnd) override { PostMessageA(hwnd, WM_DROPFILES, 0, 0); }
};

// A copy of the class registered as `name` (case-insensitive); the caller holds classMutex.
std::optional<core::WindowClass> findClassLocked(const char* name) {
  for (const core::WindowClass& c : core::platform().classes) {
    if (!c.name.empty() && strcasecmp(c.name.c_str(), name) == 0) return c;
  }
  return std::nullopt;
}

std::optional<core::WindowClass> findClass(const char* name) {
  std::lock_guard lock(core::platform().classMutex);
  return findClassLocked(name);
}

// Makes the window object for CreateWindowExA (not yet in the table); null when its client
// area's picture does not fit (core::pictureFits).
std::shared_ptr<Window> makeWindow(const core::WindowClass& cls, const char* title, DWORD style,
                                   int x, int y, int w, int h) {
  const Decor d = decorFor(style);
  const std::int64_t cw = std::max<std::int64_t>(0, std::int64_t{w} - d.left - d.right);
  const std::int64_t ch = std::max<std::int64_t>(0, std::int64_t{h} - d.top - d.bottom);
  if (!core::pictureFits(cw, ch)) return nullptr;
  auto win = std::make_shared<Window>();
  win->proc = cls.proc;
  win->background = cls.background;
  win->style = style;
  win->title = title ? title : "";
  win->owner = core::currentQueue();
  win->ownerThread = std::this_thread::get_id();
  win->clientOrigin = POINT{x + d.left, y + d.top};
  win->visible = (style & WS_VISIBLE) != 0;
  win->picture.resize(static_cast<int>(cw), static_cast<int>(ch), core::backgroundPixel(*win));
  win->normalSize = SIZE{win->picture.width, win->picture.height};
  return win;
}

}  // namespace

namespace core {

EventSink& coreEvents() {
  static CoreEvents events;
  return events;
}

std::uint32_t backgroundPixel(const Window& w) {
  const Brush* b = platform().brushes.get(w.background);
  return b && b->paints ? b->pixel : 0;
}

void presentWindow(Window& w, const RECT& dirty) {
  const RECT r = clipToSurface(w.picture, dirty);
  if (w.visible && !w.iconic && !isEmpty(r)) platform().driver.present(w.hwnd, w.picture, r);
}

}  // namespace core

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpfnWndProc || !wc->lpszClassName || !*wc->lpszClassName) return 0;
  core::Platform& p = core::platform();
  std::lock_guard lock(p.classMutex);
  if (findClassLocked(wc->lpszClassName)) return 0;
  if (p.classes.size() >= 0xBFFF) return 0;
  p.classes.push_back(core::WindowClass{wc->lpszClassName, wc->lpfnWndProc, wc->hbrBackground});
  return static_cast<ATOM>(0xC000 + p.classes.size() - 1);
}

BOOL UnregisterClassA(const char* name, HINSTANCE) {
  if (!name || !*name) return kFalse;
  core::Platform& p = core::platform();
  std::lock_guard lock(p.classMutex);
  for (core::WindowClass& c : p.classes) {
    // The slot stays, emptied, so that the atoms of the classes after it keep their meaning.
    if (strcasecmp(c.name.c_str(), name) == 0) {
      c = core::WindowClass{};
      return kTrue;
    }
  }
  return kFalse;
}

HWND CreateWindowExA(DWORD, const char* className, const char* title, DWORD style, int x, int y,
                     int w, int h, HWND, HMENU, HINSTANCE, void* param) {
  const std::optional<core::WindowClass> cls =
      className ? findClass(className) : std::nullopt;
  if (!cls) return 0;
  std::shared_ptr<Window> win = makeWindow(*cls, title, style, x, y, w, h);
  if (!win) return 0;
  core::Platform& p = core::platform();
  const HWND hwnd = p.windows.add(win);
  if (hwnd == 0) return 0;
  win->hwnd = hwnd;
  p.newestWindow.store(hwnd);
  if (!p.driver.createWindow(hwnd, win->clientOrigin.x, win->clientOrigin.y, win->picture.width,
                             win->picture.height, (style & WS_THICKFRAME) != 0, win->visible)) {
    p.windows.remove(hwnd);
    return 0;
  }
  if (!win->title.empty()) p.driver.setTitle(hwnd, win->title.c_str());
  core::presentWindow(*win, RECT{0, 0, win->picture.width, win->picture.height});
  if (core::callProc(*win, WM_CREATE, 0, reinterpret_cast<LPARAM>(param)) == -1) {
    DestroyWindow(hwnd);
    return 0;
  }
  core::callProc(*win, WM_SIZE, SIZE_RESTORED, packPoint(win->picture.width, win->picture.height));
  core::callProc(*win, WM_MOVE, 0, packPoint(win->clientOrigin.x, win->clientOrigin.y));
  if (win->alive.load() && (style & WS_MINIMIZE)) ShowWindow(hwnd, SW_MINIMIZE);
  if (win->alive.load() && (style & WS_MAXIMIZE)) ShowWindow(hwnd, SW_MAXIMIZE);
  return win->alive.load() ? hwnd : 0;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect || menu || exStyle) return kFalse;
  const Decor d = decorFor(style);
  *rect = RECT{rect->left - d.left, rect->top - d.top, rect->right + d.right,
               rect->bottom + d.bottom};
  return kTrue;
}

BOOL DestroyWindow(HWND hwnd) {
  std::shared_ptr<Window> w = core::ownWindow(hwnd);
  if (!w || w->destroying) return kFalse;
  w->destroying = true;
  core::callProc(*w, WM_DESTROY, 0, 0);
  core::dropMessagesOf(*w);
  core::Platform& p = core::platform();
  for (HDC dc : w->contexts) {
    if (core::Dc* d = p.dcs.get(dc)) d->target = nullptr;
  }
  HWND captured = hwnd;
  p.capture.compare_exchange_strong(captured, 0);  // a destroyed window keeps no capture
  p.driver.destroyWindow(hwnd);
  p.windows.remove(hwnd);
  return kTrue;
}

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_CLOSE) DestroyWindow(hwnd);
  return 0;
}

HINSTANCE GetModuleHandleA(const char*) { return 0x400000; }

BOOL IsWindow(HWND hwnd) {
  const Window* w = core::platform().windows.get(hwnd);
  return w && w->alive.load() ? kTrue : kFalse;
}

BOOL IsIconic(HWND hwnd) {
  const Window* w = core::platform().windows.get(hwnd);
  return w && w->alive.load() && w->iconic ? kTrue : kFalse;
}

BOOL ShowWindow(HWND hwnd, int cmd) {
  std::shared_ptr<Window> w = core::ownWindow(hwnd);
  if (!w) return kFalse;
  const BOOL wasVisible = w->visible ? kTrue : kFalse;
  Driver& d = core::platform().driver;
  const bool show = cmd != SW_HIDE;
  if (show && !w->visible) {
    w->visible = true;
    d.showWindow(hwnd, NativeShow::kShow);
    core::presentWindow(*w, RECT{0, 0, w->picture.width, w->picture.height});
  }
  switch (cmd) {
    case SW_HIDE:
      w->visible = false;
      d.showWindow(hwnd, NativeShow::kHide);
      break;
    case SW_MINIMIZE:
      d.showWindow(hwnd, NativeShow::kMinimize);
      minimize(*w);
      break;
    case SW_RESTORE:
      d.showWindow(hwnd, NativeShow::kRestore);
      restore(*w);
      break;
    case SW_MAXIMIZE:
      d.showWindow(hwnd, NativeShow::kMaximize);
      maximize(*w);
      break;
    default:
      break;
  }
  return wasVisible;
}

BOOL SetForegroundWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return kFalse;
  core::platform().driver.raiseWindow(hwnd);
  return kTrue;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  const Window* w = core::platform().windows.get(hwnd);
  if (!w || !rect || !w->alive.load()) return kFalse;
  const Decor d = decorFor(w->style);
  *rect = RECT{w->clientOrigin.x - d.left, w->clientOrigin.y - d.top,
               w->clientOrigin.x + w->picture.width + d.right,
               w->clientOrigin.y + w->picture.height + d.bottom};
  return kTrue;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  const Window* w = core::platform().windows.get(hwnd);
  if (!w || !rect || !w->alive.load()) return kFalse;
  *rect = RECT{0, 0, w->picture.width, w->picture.height};
  return kTrue;
}

void DragAcceptFiles(HWND hwnd, BOOL accept) {
  if (IsWindow(hwnd)) core::platform().driver.acceptFiles(hwnd, accept != 0);
}

BOOL SetWindowTextA(HWND hwnd, const char* text) {
  std::shared_ptr<Window> w = core::ownWindow(hwnd);
  if (!w) return kFalse;
  w->title = text ? text : "";
  core::platform().driver.setTitle(hwnd, w->title.c_str());
  return kTrue;
}

int GetWindowTextA(HWND hwnd, char* text, int size) {
  const std::shared_ptr<Window> w = core::ownWindow(hwnd);
  if (!w || !text || size <= 0) return 0;
  const std::size_t n = std::min(w->title.size(), static_cast<std::size_t>(size) - 1);
  std::memcpy(text, w->title.data(), n);
  text[n] = '\0';
  return static_cast<int>(n);
}

HCURSOR LoadCursorA(HINSTANCE instance, std::uintptr_t id) {
  return instance == 0 && id == IDC_ARROW ? core::arrowCursor() : 0;
}

HCURSOR SetCursor(HCURSOR cursor) {
  if (cursor != 0 && cursor != core::arrowCursor()) return 0;
  core::Platform& p = core::platform();
  const HCURSOR previous = p.currentCursor.exchange(cursor);
  p.driver.setArrowCursor(cursor != 0);
  return previous;
}

// A pointer the backend has not seen yet (a page's before the first pointer event over it)
// rests at the top-left corner of the client area of the window made last, as SDL's mouse
// state (0, 0 in the window) gives it: a point every program can draw at. Once that window
// is gone, or before there is one, at the screen's top-left corner.
BOOL GetCursorPos(POINT* pt) {
  if (!pt) return kFalse;
  core::Platform& p = core::platform();
  const std::optional<POINT> seen = p.driver.cursorPosition();
  if (seen) {
    *pt = *seen;
  } else {
    const std::shared_ptr<Window> newest = p.windows.share(p.newestWindow.load());
    *pt = newest && newest->alive.load() ? newest->clientOrigin : POINT{0, 0};
  }
  p.cursorX.store(pt->x, std::memory_order_relaxed);
  p.cursorY.store(pt->y, std::memory_order_relaxed);
  return kTrue;
}

HWND SetCapture(HWND hwnd) {
  if (!core::ownWindow(hwnd)) return 0;
  return core::platform().capture.exchange(hwnd);
}

BOOL ReleaseCapture() {
  HWND captured = core::platform().capture.load();
  if (captured != 0 && core::ownWindow(captured)) {
    core::platform().capture.compare_exchange_strong(captured, 0);
  }
  return kTrue;
}

int GetSystemMetrics(int index) {
  Driver& d = core::platform().driver;
  switch (index) {
    case SM_CXSCREEN:
      return d.screenSize().cx;
    case SM_CYSCREEN:
      return d.screenSize().cy;
    case SM_CXFULLSCREEN:
      return d.usableArea().right - d.usableArea().left;
    case SM_CYFULLSCREEN:
      return d.usableArea().bottom - d.usableArea().top;
    case SM_CXFRAME:
      return d.frameMetrics().frameX;
    case SM_CYFRAME:
      return d.frameMetrics().frameY;
    case SM_CYCAPTION:
      return d.frameMetrics().caption;
    default:
      return 0;
  }
}

}  // namespace morvane::plat
