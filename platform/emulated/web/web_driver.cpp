// The browser backend: each native window a <canvas> in the page.
//
// Threads. The program's main() runs on a worker (the build's PROXY_TO_PTHREAD),
// as does any thread it starts (the palette facility's service thread), so their
// endless loops and their pauses (Sleep blocks the worker, not the page) go on as
// on the desktop. Only the page's main thread may touch the DOM: what a window
// call asks of the page (make, show, hide, remove a canvas, the cursor) is run
// there while the caller waits (web_driver.js holds the DOM side).
//
// Presents. A present only notes the part of the window's picture to show. On
// the page's main thread a callback of every display refresh
// (requestAnimationFrame) draws what is pending of each window straight from the
// core's picture, holding pictureMutex(), so presents made between two refreshes
// are merged into one and the program never waits for the page. When a program
// thread holds the pictures just then, the drawing waits for the next refresh
// rather than block the page. In a tab in the background the browser runs no
// refresh callbacks, and the page holds the program (see the controls below); when
// the tab shows again every window is drawn whole from its picture, the program
// being held or not.
//
// Events. The DOM's handlers (on the main thread) turn key, pointer and focus
// events into the core's events and queue them; pumpEvents() delivers them
// on the program's thread.
//
// Text. The refresh callback also lists, under the windows, the lines of text each
// window's picture holds (core::textLines: what the platform's text calls drew on
// it), when they changed, a few times a second at most.
//
// The page's controls. The page pauses, steps and slows a program by holding its
// threads where they pause (Sleep), never inside the program: the windowed programs
// pause once a pass, and the palette facility once at the start of each drawing
// phase (once a pass too: it draws the world and the panel on alternate passes).
// The controls come from the page's main thread (morvane_web_control), which never
// waits for a program thread; a hidden tab holds the program as a pause does.
#include <emscripten.h>
#include <emscripten/threading.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "driver.h"

namespace morvane::plat {

namespace {

// A canvas has no frame and no caption: the client area is the whole window.
inline constexpr FrameMetrics kFrame{0, 0, 0};

// The kinds of native event the page's handlers queue (web_driver.js uses the same numbers).
enum class EventKind : int {
  kKeyDown = 1,   // a: virtual-key code, b: typed character
  kKeyUp = 2,     // a: virtual-key code, b: typed character
  kPointer = 3,   // a, b: offset in the canvas
  kFocus = 4,     // a: 1 gained, 0 lost
  kButton = 7,    // a, b: offset in the canvas; c: the MouseButton; d: 1 down, 0 up
  kWheel = 8,     // a, b: offset in the canvas; c: the turn in WHEEL_DELTA units; d: 1 sideways
};

// Runs `task` on the page's main thread and waits for it.
void onMain(const std::function<void()>& task) {
  if (emscripten_is_main_browser_thread()) return task();
  emscripten_sync_run_in_main_runtime_thread(
      EM_FUNC_SIG_VI, +[](int task) { (*reinterpret_cast<const std::function<void()>*>(task))(); },
      reinterpret_cast<int>(&task));
}

// What the page's controls ask of the program (web_driver.js and page.js use the same numbers).
enum class Control : int {
  kPause = 1,   // value: 1 paused, 0 running
  kStep = 2,    // value: passes to let through while paused
  kRate = 3,    // value: at most this many passes a second; 0: the program's own pace
  kHidden = 4,  // value: 1 the tab is hidden (held as if paused), 0 shown
};

// Where the program's threads are held as the page's controls ask: each crossing of
// the gate is one pass of the program.
class PassGate {
 public:
  using Clock = std::chrono::steady_clock;

  // Applies a control of the page (main thread; never waits for a program thread).
  void control(Control what, int value) {
    {
      std::lock_guard lock(mutex_);
      switch (what) {
        case Control::kPause:
          paused_ = value != 0;
          steps_ = 0;
          break;
        case Control::kStep:
          if (paused_) steps_ += std::max(value, 0);
          break;
        case Control::kRate:
          interval_ = value > 0 ? std::chrono::microseconds(1'000'000 / value)
                                : std::chrono::microseconds(0);
          break;
        case Control::kHidden:
          hidden_ = value != 0;
          break;
      }
    }
    changed_.notify_all();
  }

  // One pass of the calling program thread: waits while the program is held (paused
  // with no step granted, or hidden) and until the chosen pace allows the next pass.
  void cross() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (hidden_ || (paused_ && steps_ == 0)) {
        ++waiting_;
        changed_.wait(lock);
        --waiting_;
        continue;
      }
      const Clock::time_point due = last_ + interval_;
      if (interval_.count() > 0 && Clock::now() < due) {
        changed_.wait_until(lock, due);
        continue;
      }
      break;
    }
    if (paused_) --steps_;
    last_ = Clock::now();
    ++passes_;
  }

  // Passes let through since the program started.
  std::int64_t passes() {
    std::lock_guard lock(mutex_);
    return passes_;
  }

  // True while paused, with no step left to let through, and a program thread waits
  // here: the passes granted are over and what they drew is in the windows' pictures.
  bool held() {
    std::lock_guard lock(mutex_);
    return paused_ && steps_ == 0 && waiting_ > 0;
  }

 private:
  std::mutex mutex_;                       // guards everything below
  std::condition_variable changed_;        // a control changed
  bool paused_ = false;                    // the page's pause
  bool hidden_ = false;                    // the tab is in the background
  int steps_ = 0;                          // passes still let through while paused
  std::chrono::microseconds interval_{0};  // least time between two passes (0: none)
  Clock::time_point last_{};               // when the latest pass was let through
  std::int64_t passes_ = 0;                // passes let through so far
  int waiting_ = 0;                        // program threads waiting for the pause to end
};

class WebDriver final : public Driver {
 public:
  // A window keeps the size its program gives it: the page scales it to fit rather
  // than let the user resize it, so `resizable` changes nothing here.
  bool createWindow(HWND hwnd, int x, int y, int w, int h, bool /*resizable*/, bool visible) override {
    {
      std::lock_guard lock(stateMutex_);
      origins_[hwnd] = POINT{x, y};
    }
    onMain([&] {
      startRefreshes();
      EM_ASM({ morvaneWeb.createWindow($0, $1, $2, $3); }, hwnd, w, h, visible);
    });
    return true;
  }

  void destroyWindow(HWND hwnd) override {
    {
      std::lock_guard lock(stateMutex_);
      frames_.erase(hwnd);  // the core is about to free the picture
      origins_.erase(hwnd);
    }
    onMain([&] { EM_ASM({ morvaneWeb.destroyWindow($0); }, hwnd); });
  }

  void showWindow(HWND hwnd, NativeShow how) override {
    // A canvas is shown, or not: minimised and hidden alike take it out of the page.
    const bool shown = how != NativeShow::kHide && how != NativeShow::kMinimize;
    onMain([&] { EM_ASM({ morvaneWeb.showWindow($0, $1); }, hwnd, shown); });
  }

  void raiseWindow(HWND hwnd) override {
    onMain([&] { EM_ASM({ morvaneWeb.focusWindow($0); }, hwnd); });
  }

  // A canvas has no caption bar (kFrame): the page's title shows the window's.
  void setTitle(HWND hwnd, const char* title) override {
    onMain([&] { EM_ASM({ morvaneWeb.setTitle($0, $1, $2); }, hwnd, title, std::strlen(title)); });
  }

  void present(HWND hwnd, const core::Surface& picture, const RECT& dirty) override {
    std::lock_guard lock(stateMutex_);
    Frame& frame = frames_[hwnd];
    frame.picture = &picture;
    frame.pending = core::isEmpty(frame.pending) ? dirty : unite(frame.pending, dirty);
  }

  void pumpEvents(EventSink& sink) override {
    std::vector<Event> events;
    {
      std::lock_guard lock(stateMutex_);
      if (events_.empty()) return;
      events.swap(events_);
    }
    for (const Event& e : events) deliver(e, sink);
  }

  // The screen is the part of the page's viewport where the canvases go
  // (morvaneWeb.area(): a window the size of the screen fits it unscaled), or the size
  // the page chose for it.
  SIZE screenSize() override {
    SIZE size{};
    onMain([&] {
      size = SIZE{EM_ASM_INT({ return morvaneWeb.screenSize().width; }),
                  EM_ASM_INT({ return morvaneWeb.screenSize().height; })};
    });
    return SIZE{std::max<LONG>(size.cx, 1), std::max<LONG>(size.cy, 1)};
  }

  RECT usableArea() override {
    const SIZE size = screenSize();
    return RECT{0, 0, size.cx, size.cy};
  }

  FrameMetrics frameMetrics() override { return kFrame; }

  // Where the latest pointer event was; nothing before the first.
  std::optional<POINT> cursorPosition() override {
    if (!cursorSeen_) return std::nullopt;
    return POINT{cursorX_.load(), cursorY_.load()};
  }

  void setArrowCursor(bool arrow) override {
    onMain([&] { EM_ASM({ morvaneWeb.setArrowCursor($0); }, arrow); });
  }

  // Files dropped on a page are not the program's to open: a canvas takes no drops.
  void acceptFiles(HWND, bool) override {}

  // The page's high-resolution clock (performance.now), shared by all its threads.
  std::int64_t clockNanoseconds() override {
    return static_cast<std::int64_t>(emscripten_get_now() * 1e6);
  }

  // Every pause of a program thread is where the page may hold it (the page's main
  // thread never pauses here: it must not wait).
  void sleep(DWORD ms) override {
    if (!emscripten_is_main_browser_thread()) gate_.cross();
    Driver::sleep(ms);
  }

  // Applies a control of the page (main thread).
  void control(Control what, int value) { gate_.control(what, value); }

  // Passes the program made so far (any thread).
  std::int64_t passes() { return gate_.passes(); }
  bool held() { return gate_.held(); }

  // Queues an event of the page's handlers (main thread).
  void queue(HWND hwnd, EventKind kind, int a, int b, int c, int d) {
    std::lock_guard lock(stateMutex_);
    events_.push_back(Event{hwnd, kind, a, b, c, d});
  }

  // Draws every window whole at the next refresh, as if its canvas were new: a browser
  // may drop what a canvas showed while its tab was hidden (main thread).
  void redrawAll() {
    std::lock_guard lock(stateMutex_);
    for (auto& [hwnd, frame] : frames_) frame.width = frame.height = 0;
  }

  // Draws what is pending of every window on its canvas, and lists its text when that
  // changed (main thread, at each refresh).
  void refresh() {
    std::unique_lock pictures(pictureMutex(), std::try_to_lock);
    if (!pictures.owns_lock()) return;  // a picture is changing: draw at the next refresh
    std::lock_guard lock(stateMutex_);
    const double now = emscripten_get_now();
    for (auto& [hwnd, frame] : frames_) {
      draw(hwnd, frame);
      listText(hwnd, frame, now);
    }
  }

 private:
  // What a canvas shows of a window's picture and what it has yet to show.
  struct Frame {
    const core::Surface* picture = nullptr;  // the core's picture (read under pictureMutex())
    RECT pending = core::kEmptyRect;         // part of the picture not drawn yet
    int width = 0, height = 0;               // size of the canvas as last drawn
    std::uint64_t textVersion = 0;           // the picture's text as last listed
    double textListed = -1e9;                // when it was listed (ms, emscripten_get_now)
  };

  // The window's text changes with each frame of a program that writes a number: the
  // page lists it at most this often (ms), which a reader can follow.
  static constexpr double kTextPeriodMs = 250;

  // A native event waiting for pumpEvents().
  struct Event {
    HWND hwnd;
    EventKind kind;
    int a, b, c, d;
  };

  static RECT unite(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
  }

  // Starts the refresh callbacks (main thread, once): morvane_web_refresh() at each
  // display refresh until the program ends.
  void startRefreshes() {
    if (refreshing_) return;
    refreshing_ = true;
    EM_ASM({ morvaneWeb.startRefreshes(); });
  }

  // Draws the pending part of one window's picture (main thread; both mutexes held). A
  // canvas whose size is not the picture's gets the new size and the whole picture.
  void draw(HWND hwnd, Frame& frame) {
    const core::Surface& picture = *frame.picture;
    RECT r = frame.pending;
    if (frame.width != picture.width || frame.height != picture.height) {
      frame.width = picture.width;
      frame.height = picture.height;
      EM_ASM({ morvaneWeb.sizeCanvas($0, $1, $2); }, hwnd, picture.width, picture.height);
      r = RECT{0, 0, picture.width, picture.height};
    }
    frame.pending = core::kEmptyRect;
    r = core::clipToSurface(picture, r);
    if (core::isEmpty(r)) return;
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    // The canvas takes bytes R, G, B, A; the picture holds words 0x00RRGGBB.
    rgba_.resize(static_cast<std::size_t>(w) * h);
    std::uint32_t* out = rgba_.data();
    for (int y = r.top; y < r.bottom; ++y) {
      const std::uint32_t* row = &picture.pixels[static_cast<std::size_t>(y) * picture.width];
      for (int x = r.left; x < r.right; ++x) {
        const std::uint32_t p = row[x];
        *out++ = 0xFF000000u | (p & 0xFFu) << 16 | (p & 0xFF00u) | (p >> 16 & 0xFFu);
      }
    }
    EM_ASM({ morvaneWeb.draw($0, $1, $2, $3, $4, $5); }, hwnd, rgba_.data(), r.left, r.top, w, h);
  }

  // Lists the lines of text of a window's picture under the windows when they changed,
  // at most every kTextPeriodMs (main thread; both mutexes held).
  void listText(HWND hwnd, Frame& frame, double now) {
    const core::Surface& picture = *frame.picture;
    if (picture.textVersion == frame.textVersion || now - frame.textListed < kTextPeriodMs) return;
    frame.textVersion = picture.textVersion;
    frame.textListed = now;
    const std::string lines = core::textLines(picture);
    EM_ASM({ morvaneWeb.setText($0, $1, $2); }, hwnd, lines.data(), lines.size());
  }

  // The screen point of a pointer event's offset in its canvas, now the pointer's known
  // position; nothing for a window gone (program thread).
  std::optional<POINT> pointerAt(const Event& e) {
    POINT origin{};
    {
      std::lock_guard lock(stateMutex_);
      const auto it = origins_.find(e.hwnd);
      if (it == origins_.end()) return std::nullopt;
      origin = it->second;
    }
    cursorX_ = origin.x + e.a;
    cursorY_ = origin.y + e.b;
    cursorSeen_ = true;
    return POINT{cursorX_, cursorY_};
  }

  // Turns one queued event into the core's event (program thread).
  void deliver(const Event& e, EventSink& sink) {
    switch (e.kind) {
      case EventKind::kKeyDown:
      case EventKind::kKeyUp:
        return sink.key(e.hwnd, static_cast<UINT>(e.a), e.kind == EventKind::kKeyDown,
                        static_cast<char>(e.b));
      case EventKind::kPointer:
        if (const auto p = pointerAt(e)) sink.mouseMoved(e.hwnd, p->x, p->y);
        return;
      case EventKind::kButton:
        if (const auto p = pointerAt(e)) {
          sink.mouseButton(e.hwnd, p->x, p->y, static_cast<MouseButton>(e.c), e.d != 0);
        }
        return;
      case EventKind::kWheel:
        if (const auto p = pointerAt(e)) sink.mouseWheel(e.hwnd, p->x, p->y, e.c, e.d != 0);
        return;
      case EventKind::kFocus:
        return sink.windowFocus(e.hwnd, e.a != 0);
    }
  }

  std::mutex stateMutex_;                // guards frames_, origins_, events_ (never held waiting)
  std::map<HWND, Frame> frames_;         // each presented window's picture
  std::map<HWND, POINT> origins_;        // each window's client origin on the core's screen
  std::vector<Event> events_;            // queued by the page, not yet delivered
  std::atomic<int> cursorX_{0}, cursorY_{0};  // last pointer position on the core's screen
  std::atomic<bool> cursorSeen_{false};       // a pointer event came: cursorX_, cursorY_ hold
  bool refreshing_ = false;              // the refresh callbacks run (main thread only)
  PassGate gate_;                        // where the page's controls hold the program
  std::vector<std::uint32_t> rgba_;      // the rectangle being drawn, as the canvas takes it
};

WebDriver& webDriver() {
  static WebDriver driver;
  return driver;
}

}  // namespace

Driver& activeDriver() { return webDriver(); }

}  // namespace morvane::plat

// Called by the page's handlers (web_driver.js) with an event for window `hwnd`.
extern "C" EMSCRIPTEN_KEEPALIVE void morvane_web_event(int hwnd, int kind, int a, int b, int c,
                                                       int d) {
  using namespace morvane::plat;
  webDriver().queue(static_cast<HWND>(hwnd), static_cast<EventKind>(kind), a, b, c, d);
}

// Called by the page's controls (page.js) with a Control and its value.
extern "C" EMSCRIPTEN_KEEPALIVE void morvane_web_control(int what, int value) {
  using namespace morvane::plat;
  webDriver().control(static_cast<Control>(what), value);
}

// Draws what is pending of every window (the page, at each display refresh).
extern "C" EMSCRIPTEN_KEEPALIVE void morvane_web_refresh() { morvane::plat::webDriver().refresh(); }

// Draws every window whole at the next refresh (the page's tab shows again).
extern "C" EMSCRIPTEN_KEEPALIVE void morvane_web_redraw() { morvane::plat::webDriver().redrawAll(); }

// The passes the program made so far (what the page's tests count its pace by).
extern "C" EMSCRIPTEN_KEEPALIVE double morvane_web_passes() {
  return static_cast<double>(morvane::plat::webDriver().passes());
}

// True while the page's pause holds the program with no step left (the page's tests wait
// for it before they read what a step drew).
extern "C" EMSCRIPTEN_KEEPALIVE int morvane_web_held() { return morvane::plat::webDriver().held() ? 1 : 0; }
