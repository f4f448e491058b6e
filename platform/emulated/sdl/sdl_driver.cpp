// The SDL2 backend: real windows on the desktop.
//
// SDL's video functions must all run on one thread. This backend keeps a video
// thread of its own, started on first use, and runs every SDL call there; a
// caller on any thread hands its work over and waits for it. So the palette
// facility's service thread and a program's main thread may both use windows.
//
// Two calls made on every frame do not wait. A present notes the part of the
// window's picture to show and asks the video thread to show it, at the
// earliest one refresh of the screen after the previous show: presents made in
// between are merged into one, as the screen could not show them apart. The
// video thread copies straight from the core's picture, holding pictureMutex()
// (the core changes pictures only under it). Pumping takes the events the video
// thread has gathered so far and asks it to gather again. So the caller's thread
// never waits on X.
//
// Window pictures are presented through the window surface (no GL): before
// SDL starts, framebuffer acceleration is turned off, because the software GL
// path is several times slower under Xvfb. SDL's signal handlers are turned
// off too, so Ctrl+C and SIGTERM end the process the usual way.
//
// When the window system fails us the program cannot go on unseen: no display
// at start, a lost connection, a screen we cannot draw on, a picture that
// cannot be shown all end it at once with one line saying why
// (display_failure.h); SDL running out of memory ends it with run-time error 203.
#include <SDL.h>
#include <SDL_syswm.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "driver.h"
#include "runtime/runtime_error.h"
#include "sdl/display_failure.h"
#include "sdl/keys.h"
#include "sdl/sdl_window.h"

namespace morvane::plat {

namespace {

// The frame and caption sizes counted around framed windows. The window
// manager draws its own; these fixed values only have to agree with the way
// CreateWindowExA turns an outer size into the client size.
inline constexpr FrameMetrics kFrame{4, 4, 20};

// Ends the program with run-time error 203 when SDL's last failure was for want of memory.
void failIfOutOfMemory() {
  if (std::string_view(SDL_GetError()) == "Out of memory") rt::fail(rt::RuntimeError::kHeapOverflow);
}

// Ends the program after SDL failed at `what`: with run-time error 203 when SDL ran out
// of memory, otherwise as a window system that cannot be used, with SDL's reason.
[[noreturn]] void failVideo(const std::string& what) {
  failIfOutOfMemory();
  sdl::endForDisplay(what + ": " + SDL_GetError());
}

// The connection to the X display of an X11 window; null when SDL runs on another system.
Display* x11DisplayOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

// The window's surface, which its pictures are copied into. A screen whose pixels SDL
// cannot write (8-bit colour-mapped, say) gives none: the program ends rather than run
// on with a window that stays black.
SDL_Surface* surfaceOf(SDL_Window* window) {
  if (SDL_Surface* surface = SDL_GetWindowSurface(window)) return surface;
  // A connection that broke under SDL's queries also leaves the format unknown: a
  // round trip finds that out first (and ends the program as a lost display).
  if (Display* display = x11DisplayOf(window)) sdl::checkConnection(display);
  const std::string what = "cannot draw on the display " + sdl::quotedDisplayName();
  if (SDL_GetWindowPixelFormat(window) == SDL_PIXELFORMAT_UNKNOWN) {
    sdl::endForDisplay(what + ": its screen's pixel format is not supported (true colour of "
                              "15 bits or more is needed)");
  }
  failVideo(what);
}

// Runs tasks on one thread, each once its time has come, in order of those times.
class VideoThread {
 public:
  using Clock = std::chrono::steady_clock;

  VideoThread() : thread_([this] { loop(); }) {}
  ~VideoThread() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  // Runs `task` on the video thread and waits for it.
  void run(const std::function<void()>& task) {
    if (std::this_thread::get_id() == thread_.get_id()) return task();
    std::packaged_task<void()> job(task);
    std::future<void> done = job.get_future();
    queue(Clock::now(), std::move(job));
    done.get();
  }
  // Runs `task` on the video thread later, in order with the other tasks.
  void post(std::function<void()> task) { postAt(Clock::now(), std::move(task)); }
  // Runs `task` on the video thread at `due` or soon after (at once when that has passed).
  void postAt(Clock::time_point due, std::function<void()> task) {
    queue(due, std::packaged_task<void()>(std::move(task)));
  }

 private:
  void queue(Clock::time_point due, std::packaged_task<void()> job) {
    {
      std::lock_guard lock(mutex_);
      tasks_.emplace(due, std::move(job));  // after the tasks due at the same time
    }
    wake_.notify_one();
  }

  // Waits for the next task to run: the first whose time has come. None (an invalid
  // task) once stopped with no task due: tasks whose time is still to come are dropped.
  std::packaged_task<void()> next() {
    std::unique_lock lock(mutex_);
    for (;;) {
      std::packaged_task<void()> job;
      if (!tasks_.empty() && tasks_.begin()->first <= Clock::now()) {
        job = std::move(tasks_.begin()->second);
        tasks_.erase(tasks_.begin());
        return job;
      }
      if (stop_) return job;
      if (tasks_.empty()) {
        wake_.wait(lock);
      } else {
        wake_.wait_until(lock, tasks_.begin()->first);
      }
    }
  }

  void loop() {
    for (std::packaged_task<void()> job = next(); job.valid(); job = next()) job();
  }
  std::mutex mutex_;                              // guards tasks_ and stop_
  std::condition_variable wake_;                  // signalled when a task arrives or on stop
  // Waiting tasks by the time each is due; those due at the same time in the order queued.
  std::multimap<Clock::time_point, std::packaged_task<void()>> tasks_;
  bool stop_ = false;                             // end the thread once the due tasks are done
  std::thread thread_;                            // the thread (last: starts after the rest)
};

class SdlDriver final : public Driver {
 public:
  ~SdlDriver() override {
    if (!video_) return;
    video_->run([this] {
      for (auto& [hwnd, window] : windows_) SDL_DestroyWindow(window);
      windows_.clear();
      if (arrow_) SDL_FreeCursor(arrow_);
      SDL_Quit();
    });
  }

  bool createWindow(HWND hwnd, int x, int y, int w, int h, bool resizable, bool visible) override {
    bool made = false;
    onVideo([&] {
      const Uint32 flags = (visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN) |
                           (resizable ? SDL_WINDOW_RESIZABLE : 0);
      SDL_Window* window = SDL_CreateWindow("", x, y, std::max(w, 1), std::max(h, 1), flags);
      if (!window) failVideo("cannot open a window on the display " + sdl::quotedDisplayName());
      surfaceOf(window);  // find out now, not at the first picture, whether we can draw there
      if (!display_) display_ = x11DisplayOf(window);
      windows_[hwnd] = window;
      byId_[SDL_GetWindowID(window)] = hwnd;
      made = true;
    });
    return made;
  }

  void destroyWindow(HWND hwnd) override {
    onVideo([&] {
      {
        std::lock_guard lock(framesMutex_);
        frames_.erase(hwnd);  // the core is about to free the picture
      }
      SDL_Window* window = find(hwnd);
      if (!window) return;
      byId_.erase(SDL_GetWindowID(window));
      windows_.erase(hwnd);
      SDL_DestroyWindow(window);
    });
  }

  void showWindow(HWND hwnd, NativeShow how) override {
    onVideo([&] {
      SDL_Window* window = find(hwnd);
      if (!window) return;
      switch (how) {
        case NativeShow::kHide:
          return SDL_HideWindow(window);
        case NativeShow::kShow:
          return SDL_ShowWindow(window);
        case NativeShow::kMinimize:
          return SDL_MinimizeWindow(window);
        case NativeShow::kRestore:
          return SDL_RestoreWindow(window);
        case NativeShow::kMaximize:
          return SDL_MaximizeWindow(window);
      }
    });
  }

  void raiseWindow(HWND hwnd) override {
    onVideo([&] {
      if (SDL_Window* window = find(hwnd)) SDL_RaiseWindow(window);
    });
  }

  // SDL takes UTF-8: the title's Windows-1252 bytes are converted (kept as they are
  // where the C library cannot convert them).
  void setTitle(HWND hwnd, const char* title) override {
    char* utf8 = SDL_iconv_string("UTF-8", "WINDOWS-1252", title, std::strlen(title) + 1);
    onVideo([&] {
      if (SDL_Window* window = find(hwnd)) SDL_SetWindowTitle(window, utf8 ? utf8 : title);
    });
    SDL_free(utf8);
  }

  void present(HWND hwnd, const core::Surface& picture, const RECT& dirty) override {
    VideoThread::Clock::time_point due;
    {
      std::lock_guard lock(framesMutex_);
      std::unique_ptr<Frame>& frame = frames_[hwnd];
      if (!frame) frame = std::make_unique<Frame>();
      frame->picture = &picture;
      frame->pending = core::isEmpty(frame->pending) ? dirty : unite(frame->pending, dirty);
      if (frame->posted) return;  // the show already asked for picks this up
      frame->posted = true;
      due = frame->shownAt + refresh_;
    }
    video_->postAt(due, [this, hwnd] { show(hwnd, false); });
  }

  void pumpEvents(EventSink& sink) override {
    {
      std::lock_guard lock(startMutex_);
      if (!started_) return;  // SDL never started: there are no native events
    }
    std::vector<std::function<void(EventSink&)>> events;
    {
      std::lock_guard lock(eventsMutex_);
      events.swap(events_);
      if (!gathering_) {
        gathering_ = true;
        // Not sooner than kGatherPeriod after the last gathering: a program pumping on
        // every pass would otherwise wake the video thread and poll X on every pass.
        video_->postAt(gatheredAt_ + kGatherPeriod, [this] { gatherEvents(); });
      }
    }
    for (const auto& deliver : events) deliver(sink);
  }

  SIZE screenSize() override {
    SIZE size{0, 0};
    onVideo([&] {
      SDL_DisplayMode mode;
      if (SDL_GetDesktopDisplayMode(0, &mode) == 0) size = SIZE{mode.w, mode.h};
    });
    return size;
  }

  RECT usableArea() override {
    RECT area{0, 0, 0, 0};
    onVideo([&] {
      SDL_Rect r;
      if (SDL_GetDisplayUsableBounds(0, &r) == 0) area = RECT{r.x, r.y, r.x + r.w, r.y + r.h};
    });
    return area;
  }

  FrameMetrics frameMetrics() override { return kFrame; }

  // SDL's own answer, SDL_GetGlobalMouseState, is the position X gave when XInput last
  // reported the pointing device moving; a program that warps the pointer (XWarpPointer,
  // as `xdotool mousemove` does) moves no device, so SDL would go on giving the old
  // position. X is asked instead, once it is known (from the first window); before that
  // there is no window the position could matter to.
  std::optional<POINT> cursorPosition() override {
    POINT p{0, 0};
    onVideo([&] {
      if (const std::optional<POINT> asked = askX()) {
        p = *asked;
      } else {
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        p = POINT{x, y};
      }
    });
    return p;
  }

  void setArrowCursor(bool arrow) override {
    onVideo([&] {
      if (arrow && !arrow_) arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
      if (arrow && arrow_) SDL_SetCursor(arrow_);
      SDL_ShowCursor(arrow ? SDL_ENABLE : SDL_DISABLE);
    });
  }

  // The X11 id of the window's native window (0: none).
  unsigned long x11Window(HWND hwnd) {
    unsigned long id = 0;
    onVideo([&] {
      SDL_Window* window = find(hwnd);
      SDL_SysWMinfo info;
      SDL_VERSION(&info.version);
      if (window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        id = info.info.x11.window;
      }
    });
    return id;
  }

  void acceptFiles(HWND, bool accept) override {
    onVideo([&] { SDL_EventState(SDL_DROPFILE, accept ? SDL_ENABLE : SDL_DISABLE); });
  }

 private:
  // A window's picture and what of it the screen has yet to show.
  struct Frame {
    const core::Surface* picture = nullptr;    // the core's picture (read under pictureMutex())
    RECT pending = core::kEmptyRect;           // part of the picture not shown yet
    bool posted = false;                       // a show is queued on the video thread
    VideoThread::Clock::time_point shownAt{};  // when the last show copied the picture
    SDL_Surface* shownOn = nullptr;            // the window surface last drawn on (video thread)
  };

  // The smallest rectangle holding both `a` and `b`.
  static RECT unite(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
  }

  // Shows on screen what of the window's picture is pending, or all of it when `whole`
  // (or when the window has a new surface, after a resize). Video thread only.
  void show(HWND hwnd, bool whole) {
    SDL_Window* window = find(hwnd);
    if (!window) return;
    SDL_Surface* surface = surfaceOf(window);
    SDL_Rect rect;
    {
      std::lock_guard pictures(pictureMutex());
      std::lock_guard lock(framesMutex_);
      const auto it = frames_.find(hwnd);
      if (it == frames_.end()) return;
      Frame& frame = *it->second;
      if (!whole) frame.posted = false;  // this is the show a present queued
      frame.shownAt = VideoThread::Clock::now();
      const core::Surface& picture = *frame.picture;
      RECT dirty = frame.pending;
      frame.pending = core::kEmptyRect;
      if (whole || surface != frame.shownOn) dirty = RECT{0, 0, picture.width, picture.height};
      frame.shownOn = surface;
      // The surface may still have the old size right after a resize: copy what fits.
      const int right = std::min<int>(dirty.right, std::min(surface->w, picture.width));
      const int bottom = std::min<int>(dirty.bottom, std::min(surface->h, picture.height));
      if (right <= dirty.left || bottom <= dirty.top) return;
      SDL_LockSurface(surface);
      const int bytes = surface->format->BytesPerPixel;
      SDL_ConvertPixels(right - dirty.left, bottom - dirty.top, SDL_PIXELFORMAT_RGB888,
                        &picture.pixels[static_cast<std::size_t>(dirty.top) * picture.width +
                                        dirty.left],
                        picture.width * 4, surface->format->format,
                        static_cast<Uint8*>(surface->pixels) + dirty.top * surface->pitch +
                            dirty.left * bytes,
                        surface->pitch);
      SDL_UnlockSurface(surface);
      rect = SDL_Rect{dirty.left, dirty.top, right - dirty.left, bottom - dirty.top};
    }
    if (SDL_UpdateWindowSurfaceRects(window, &rect, 1) != 0) {
      failVideo("cannot draw on the display " + sdl::quotedDisplayName());
    }
  }

  // Gathers the native events that arrived into events_. Video thread only.
  void gatherEvents() {
    std::vector<std::function<void(EventSink&)>> events;
    SDL_Event e;
    while (SDL_PollEvent(&e)) translate(e, events);
    std::lock_guard lock(eventsMutex_);
    gathering_ = false;
    gatheredAt_ = VideoThread::Clock::now();
    for (auto& deliver : events) events_.push_back(std::move(deliver));
  }

  // Runs `task` on the video thread, starting SDL's video first if needed.
  void onVideo(const std::function<void()>& task) {
    {
      std::lock_guard lock(startMutex_);
      if (!video_) {
        video_ = std::make_unique<VideoThread>();
        video_->run([this] {
          startVideo();
          refresh_ = screenRefresh();
          started_ = true;
        });
      }
    }
    video_->run(task);
  }

  // Starts SDL's video on the X display; without one the program ends, saying why.
  // SDL is held to X11 (unless SDL_VIDEODRIVER asks for another driver): the others it
  // would try in turn print lines of their own, and its off-screen driver would make
  // windows nobody sees. Xlib's error handlers are ours from before the first connection.
  static void startVideo() {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // A click that gives a window the focus reaches it, as on Windows: SDL would drop a
    // press that comes within a few milliseconds of the focus.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    sdl::endOnDisplayErrors();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      failIfOutOfMemory();
      sdl::endForDisplay("cannot open a window: " + whyNoDisplay());
    }
    SDL_EventState(SDL_DROPFILE, SDL_DISABLE);
  }

  // The time between two refreshes of the screen (a 60 Hz screen when SDL cannot tell).
  static std::chrono::nanoseconds screenRefresh() {
    SDL_DisplayMode mode;
    const int hertz = SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0
                          ? mode.refresh_rate : 60;
    return std::chrono::nanoseconds(1'000'000'000 / hertz);
  }

  // Why no display could be opened: none named, too few file descriptors left for the
  // connection (it needs a few at once; failing, it leaves errno telling nothing useful),
  // or the display named does not answer.
  static std::string whyNoDisplay() {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name) return "DISPLAY is not set";
    if (freeDescriptors(kDescriptorsToConnect) < kDescriptorsToConnect) {
      return "out of file descriptors";
    }
    return "cannot reach the display " + sdl::quotedDisplayName();
  }

  // How many more files the process could open, counted up to `upTo`.
  static int freeDescriptors(int upTo) {
    std::vector<int> opened;
    for (int fd; static_cast<int>(opened.size()) < upTo &&
                 (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) {
      opened.push_back(fd);
    }
    for (int fd : opened) ::close(fd);
    return static_cast<int>(opened.size());
  }
  static constexpr int kDescriptorsToConnect = 3;  // enough to open a display connection

  SDL_Window* find(HWND hwnd) const {
    const auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : it->second;
  }

  HWND hwndOf(Uint32 id) const {
    const auto it = byId_.find(id);
    return it == byId_.end() ? 0 : it->second;
  }

  // Where X has the pointer on the screen; nothing before the first window. Video thread only.
  std::optional<POINT> askX() const {
    if (display_ == nullptr) return std::nullopt;
    Window root = 0, child = 0;
    int x = 0, y = 0, windowX = 0, windowY = 0;
    unsigned int mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &x, &y, &windowX,
                  &windowY, &mask);
    return POINT{x, y};
  }

  // The screen point of a move to (x, y) in the client area of the SDL window `id`; nothing
  // for a window not ours. With no button held SDL puts a move outside the window on its
  // edge (the move it makes of the pointer leaving it, say): there X is asked where the
  // pointer is.
  std::optional<POINT> moveOnScreen(Uint32 id, int x, int y, Uint32 buttons) const {
    SDL_Window* window = hwndOf(id) != 0 ? SDL_GetWindowFromID(id) : nullptr;
    if (!window) return std::nullopt;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    const bool edge = x <= 0 || y <= 0 || x >= w - 1 || y >= h - 1;
    if (edge && buttons == 0) {
      if (const std::optional<POINT> asked = askX()) return asked;
    }
    return onScreen(id, x, y);
  }

  // The screen point of (x, y) in the client area of the SDL window `id`; nothing for a
  // window not ours. The point of the event, not the pointer's position now, nor SDL's
  // global one (see cursorPosition()).
  std::optional<POINT> onScreen(Uint32 id, int x, int y) const {
    SDL_Window* window = hwndOf(id) != 0 ? SDL_GetWindowFromID(id) : nullptr;
    if (!window) return std::nullopt;
    int left = 0, top = 0;
    SDL_GetWindowPosition(window, &left, &top);
    return POINT{left + x, top + y};
  }

  // Turns one SDL event into a call of the core's sink (made later, off the video thread).
  void translate(const SDL_Event& e, std::vector<std::function<void(EventSink&)>>& out);
  void translateWindowEvent(const SDL_WindowEvent& e,
                            std::vector<std::function<void(EventSink&)>>& out);

  std::mutex startMutex_;                // guards starting the video thread
  std::unique_ptr<VideoThread> video_;   // the thread of every SDL call, once started
  bool started_ = false;                 // SDL's video started (set on the video thread)
  std::chrono::nanoseconds refresh_{};   // between two refreshes of the screen (set with started_)
  std::map<HWND, SDL_Window*> windows_;  // our windows (video thread only)
  std::map<Uint32, HWND> byId_;          // SDL window id -> window handle (video thread only)
  SDL_Cursor* arrow_ = nullptr;          // the arrow cursor, made on first use
  Display* display_ = nullptr;           // SDL's connection to X, known from the first window
  std::mutex framesMutex_;               // guards frames_ (never held while waiting)
  std::map<HWND, std::unique_ptr<Frame>> frames_;  // each presented window's picture
  // The shortest time between two gatherings of native events: far below what a user
  // notices, far above a pass of a program that pumps on every pass.
  static constexpr std::chrono::milliseconds kGatherPeriod{4};
  std::mutex eventsMutex_;               // guards events_, gathering_ and gatheredAt_
  std::vector<std::function<void(EventSink&)>> events_;  // gathered, not yet delivered
  bool gathering_ = false;               // a gathering is queued on the video thread
  VideoThread::Clock::time_point gatheredAt_{};  // when the last gathering ran
};

void SdlDriver::translateWindowEvent(const SDL_WindowEvent& e,
                                     std::vector<std::function<void(EventSink&)>>& out) {
  const HWND hwnd = hwndOf(e.windowID);
  if (hwnd == 0) return;
  const int a = e.data1;
  const int b = e.data2;
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      return out.push_back([=](EventSink& s) { s.windowClosed(hwnd); });
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      return out.push_back([=](EventSink& s) { s.windowResized(hwnd, a, b); });
    case SDL_WINDOWEVENT_MINIMIZED:
      return out.push_back([=](EventSink& s) { s.windowMinimized(hwnd); });
    case SDL_WINDOWEVENT_RESTORED:
      return out.push_back([=](EventSink& s) { s.windowRestored(hwnd); });
    case SDL_WINDOWEVENT_MOVED:
      return out.push_back([=](EventSink& s) { s.windowMoved(hwnd, a, b); });
    case SDL_WINDOWEVENT_FOCUS_GAINED:
    case SDL_WINDOWEVENT_FOCUS_LOST: {
      const bool gained = e.event == SDL_WINDOWEVENT_FOCUS_GAINED;
      return out.push_back([=](EventSink& s) { s.windowFocus(hwnd, gained); });
    }
    case SDL_WINDOWEVENT_EXPOSED:
      show(hwnd, true);  // the screen lost the window's pixels: show them all again
      return out.push_back([=](EventSink& s) { s.windowExposed(hwnd); });
    default:
      return;
  }
}

void SdlDriver::translate(const SDL_Event& e, std::vector<std::function<void(EventSink&)>>& out) {
  switch (e.type) {
    case SDL_WINDOWEVENT:
      return translateWindowEvent(e.window, out);
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const HWND hwnd = hwndOf(e.key.windowID);
      const UINT vk = sdl::virtualKey(e.key.keysym.sym);
      if (hwnd == 0 || vk == 0) return;
      const bool down = e.type == SDL_KEYDOWN;
      const char typed = sdl::typedCharacter(e.key.keysym.sym, e.key.keysym.mod);
      return out.push_back([=](EventSink& s) { s.key(hwnd, vk, down, typed); });
    }
    case SDL_MOUSEMOTION: {
      const HWND hwnd = hwndOf(e.motion.windowID);
      const std::optional<POINT> at =
          moveOnScreen(e.motion.windowID, e.motion.x, e.motion.y, e.motion.state);
      if (at) out.push_back([=, p = *at](EventSink& s) { s.mouseMoved(hwnd, p.x, p.y); });
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const HWND hwnd = hwndOf(e.button.windowID);
      const std::optional<POINT> at = onScreen(e.button.windowID, e.button.x, e.button.y);
      const std::optional<MouseButton> button = sdl::mouseButton(e.button.button);
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (!at || !button) return;
      return out.push_back(
          [=, p = *at, b = *button](EventSink& s) { s.mouseButton(hwnd, p.x, p.y, b, down); });
    }
    case SDL_MOUSEWHEEL: {
      const HWND hwnd = hwndOf(e.wheel.windowID);
      const std::optional<POINT> at = onScreen(e.wheel.windowID, e.wheel.mouseX, e.wheel.mouseY);
      if (!at) return;
      // SDL counts notches, up and to the right positive, unless the system turns them round.
      const int turn = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -WHEEL_DELTA : WHEEL_DELTA;
      const int up = e.wheel.y * turn;
      const int right = e.wheel.x * turn;
      const POINT p = *at;
      if (up != 0) out.push_back([=](EventSink& s) { s.mouseWheel(hwnd, p.x, p.y, up, false); });
      if (right != 0) {
        out.push_back([=](EventSink& s) { s.mouseWheel(hwnd, p.x, p.y, right, true); });
      }
      return;
    }
    case SDL_DROPFILE: {
      const HWND hwnd = hwndOf(e.drop.windowID);
      SDL_free(e.drop.file);
      if (hwnd != 0) out.push_back([=](EventSink& s) { s.filesDropped(hwnd); });
      return;
    }
    default:
      return;
  }
}

SdlDriver& sdlDriver() {
  static SdlDriver driver;
  return driver;
}

}  // namespace

Driver& activeDriver() { return sdlDriver(); }

unsigned long sdl::x11Window(HWND hwnd) { return sdlDriver().x11Window(hwnd); }

}  // namespace morvane::plat

#if defined(MORVANE_ADDRESS_SANITIZER)
// Leak checking: libdbus (which SDL's video start-up uses) keeps a buffer that
// nothing can free before the process ends. Not ours: leave it out of reports.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
#endif
