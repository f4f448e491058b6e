// Window classes, windows, message queues, cursor, metrics and time, forwarded
// to user32, shell32, kernel32 and winmm.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "native.h"
#include "runtime/runtime_error.h"

#include <mmsystem.h>
#include <shellapi.h>

namespace morvane::plat {

using win32::boolOf;
using win32::handleOf;
using win32::native;

namespace {

// The layer's window procedures take the layer's handles (numbers, not pointers),
// so every class is registered with one system procedure, relay(), which passes
// each message on to the layer's procedure of the window's class. Classes are
// process-wide on Windows, and so is this table of their procedures.
class ProcedureTable {
 public:
  // Remembers `proc` as the procedure of the class `atom`.
  void add(ATOM atom, WNDPROC proc) {
    std::lock_guard lock(mutex_);
    procs_[atom] = proc;
  }
  // The procedure of the class `atom`; null for a class not registered here.
  WNDPROC find(ATOM atom) const {
    std::lock_guard lock(mutex_);
    const auto it = procs_.find(atom);
    return it == procs_.end() ? nullptr : it->second;
  }

 private:
  mutable std::mutex mutex_;
  std::map<ATOM, WNDPROC> procs_;
};

ProcedureTable& procedures() {
  static ProcedureTable table;
  return table;
}

// The system's window procedure of every class registered through the layer.
::LRESULT CALLBACK relay(::HWND hwnd, ::UINT msg, ::WPARAM wParam, ::LPARAM lParam) {
  const WNDPROC proc = procedures().find(static_cast<ATOM>(::GetClassWord(hwnd, GCW_ATOM)));
  if (!proc) return ::DefWindowProcA(hwnd, msg, wParam, lParam);
  return proc(handleOf(hwnd), msg, wParam, lParam);
}

// Under Wine every PeekMessageA is a round trip to its server, which costs more than
// the rest of a pass of a program that empties its queue on every pass, most of which
// find it empty. So, as the other backend gathers native events at most every few
// milliseconds, an unfiltered peek within kQuietPeriod of one that found the thread's
// queue empty answers "empty" without asking, unless a message has since been posted
// or sent through the layer, or the thread has waited for one. What the window system
// queues meanwhile (input, painting) is taken by the next peek that asks, at most
// kQuietPeriod later.
class QuietQueue {
 public:
  using Clock = std::chrono::steady_clock;
  // What an unfiltered peek for a window is about to ask, noted before it asks.
  struct Question {
    HWND hwnd = 0;             // the window the peek is for (0: any of the thread)
    Clock::time_point at{};    // when it asks
    unsigned long posted = 0;  // messages posted or sent through the layer by then
  };

  // The question an unfiltered peek for `hwnd` asks now.
  static Question ask(HWND hwnd) { return Question{hwnd, Clock::now(), posted_.load()}; }
  // TRUE when `q` may be answered "empty" without asking: the thread's queue was found
  // empty for the same window less than kQuietPeriod before, and nothing since came
  // through the layer.
  static bool stillEmpty(const Question& q) {
    const Answer& last = lastEmpty();
    return last.valid && last.question.hwnd == q.hwnd && last.question.posted == q.posted &&
           q.at - last.question.at < kQuietPeriod;
  }
  // Notes that the window system answered `q` with "empty".
  static void foundEmpty(const Question& q) { lastEmpty() = Answer{true, q}; }
  // A message may have been queued for some thread: every thread asks on its next peek.
  static void messageQueued() { posted_.fetch_add(1); }
  // The calling thread waited for messages: its next peek asks.
  static void waited() { lastEmpty().valid = false; }

 private:
  static constexpr std::chrono::milliseconds kQuietPeriod{4};
  struct Answer {
    bool valid = false;  // the thread's queue has been found empty
    Question question;   // the peek that found it so
  };
  static Answer& lastEmpty() {
    thread_local Answer answer;
    return answer;
  }
  // Messages posted or sent through the layer by any thread, counted.
  static inline std::atomic<unsigned long> posted_{0};
};

// Ends the program because the window system could not make a window, as the other
// backend does: "<program>: cannot open a window: <reason>" and the display status.
[[noreturn]] void endForNoWindow(::DWORD error) {
  char reason[256] = "the window system gave no reason (is there a display?)";
  if (error != 0) {
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                     reason, sizeof reason, nullptr);
  }
  // The system's text ends in a line break of its own.
  for (char* end = reason + std::strlen(reason);
       end > reason && (end[-1] == '\n' || end[-1] == '\r' || end[-1] == ' ');) {
    *--end = '\0';
  }
  char path[MAX_PATH] = "";
  ::GetModuleFileNameA(nullptr, path, sizeof path);
  std::string program = path;
  program.erase(0, program.find_last_of("\\/") + 1);
  if (const std::size_t dot = program.rfind('.'); dot != std::string::npos) program.erase(dot);
  char line[512];
  std::snprintf(line, sizeof line, "%s: cannot open a window: %s (system error %lu)",
                program.c_str(), reason, static_cast<unsigned long>(error));
  rt::quit(rt::kDisplayUnavailable, line);
}

// The system's message for one of the layer's.
::MSG toNative(const MSG& m) {
  ::MSG n{};
  n.hwnd = native<::HWND>(m.hwnd);
  n.message = m.message;
  n.wParam = m.wParam;
  n.lParam = m.lParam;
  n.time = m.time;
  n.pt = ::POINT{m.pt.x, m.pt.y};
  return n;
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc || !wc->lpfnWndProc) return 0;
  ::WNDCLASSA n{};
  n.style = wc->style;
  n.lpfnWndProc = relay;
  n.cbClsExtra = wc->cbClsExtra;
  n.cbWndExtra = wc->cbWndExtra;
  n.hInstance = native<::HINSTANCE>(wc->hInstance);
  n.hIcon = native<::HICON>(wc->hIcon);
  n.hCursor = native<::HCURSOR>(wc->hCursor);
  n.hbrBackground = native<::HBRUSH>(wc->hbrBackground);
  n.lpszMenuName = wc->lpszMenuName;
  n.lpszClassName = wc->lpszClassName;
  const ATOM atom = ::RegisterClassA(&n);
  if (atom != 0) procedures().add(atom, wc->lpfnWndProc);
  return atom;
}

BOOL UnregisterClassA(const char* name, HINSTANCE instance) {
  return boolOf(::UnregisterClassA(name, native<::HINSTANCE>(instance)));
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return kFalse;
  ::RECT r = native(*rect);
  if (!::AdjustWindowRectEx(&r, style, menu, exStyle)) return kFalse;
  *rect = win32::rectOf(r);
  return kTrue;
}

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, int x,
                     int y, int w, int h, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  const ::HWND hwnd = ::CreateWindowExA(exStyle, className, title, style, x, y, w, h,
                                        native<::HWND>(parent), native<::HMENU>(menu),
                                        native<::HINSTANCE>(instance), param);
  if (!hwnd) {
    const ::DWORD error = ::GetLastError();
    if (error != ERROR_CANNOT_FIND_WND_CLASS) endForNoWindow(error);
  }
  return handleOf(hwnd);
}

BOOL DestroyWindow(HWND hwnd) { return boolOf(::DestroyWindow(native<::HWND>(hwnd))); }

LRESULT DefWindowProcA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProcA(native<::HWND>(hwnd), msg, wParam, lParam);
}

HINSTANCE GetModuleHandleA(const char* name) { return handleOf(::GetModuleHandleA(name)); }

BOOL IsWindow(HWND hwnd) { return boolOf(::IsWindow(native<::HWND>(hwnd))); }

BOOL IsIconic(HWND hwnd) { return boolOf(::IsIconic(native<::HWND>(hwnd))); }

BOOL ShowWindow(HWND hwnd, int cmd) { return boolOf(::ShowWindow(native<::HWND>(hwnd), cmd)); }

BOOL SetForegroundWindow(HWND hwnd) {
  return boolOf(::SetForegroundWindow(native<::HWND>(hwnd)));
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  ::RECT r{};
  if (!rect || !::GetWindowRect(native<::HWND>(hwnd), &r)) return kFalse;
  *rect = win32::rectOf(r);
  return kTrue;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  ::RECT r{};
  if (!rect || !::GetClientRect(native<::HWND>(hwnd), &r)) return kFalse;
  *rect = win32::rectOf(r);
  return kTrue;
}

void DragAcceptFiles(HWND hwnd, BOOL accept) { ::DragAcceptFiles(native<::HWND>(hwnd), accept); }

BOOL SetWindowTextA(HWND hwnd, const char* text) {
  return boolOf(::SetWindowTextA(native<::HWND>(hwnd), text));
}

int GetWindowTextA(HWND hwnd, char* text, int size) {
  return ::GetWindowTextA(native<::HWND>(hwnd), text, size);
}

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT min, UINT max, UINT removeFlags) {
  if (!msg) return kFalse;
  const bool unfiltered = min == 0 && max == 0;
  const QuietQueue::Question question = QuietQueue::ask(hwnd);
  if (unfiltered && QuietQueue::stillEmpty(question)) return kFalse;
  ::MSG m{};
  if (!::PeekMessageA(&m, native<::HWND>(hwnd), min, max, removeFlags)) {
    if (unfiltered) QuietQueue::foundEmpty(question);
    return kFalse;
  }
  *msg = MSG{handleOf(m.hwnd), m.message, m.wParam, m.lParam, m.time, POINT{m.pt.x, m.pt.y}};
  return kTrue;
}

void WaitMessageTimeout(DWORD ms) {
  // Wakes for any message in the queue, also one a PeekMessageA has already looked at.
  ::MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  QuietQueue::waited();
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return kFalse;
  const ::MSG m = toNative(*msg);
  return boolOf(::TranslateMessage(&m));
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  const ::MSG m = toNative(*msg);
  return ::DispatchMessageA(&m);
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  QuietQueue::messageQueued();
  return boolOf(::PostMessageA(native<::HWND>(hwnd), msg, wParam, lParam));
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  QuietQueue::messageQueued();
  return ::SendMessageA(native<::HWND>(hwnd), msg, wParam, lParam);
}

HCURSOR LoadCursorA(HINSTANCE instance, std::uintptr_t id) {
  return handleOf(::LoadCursorA(native<::HINSTANCE>(instance), MAKEINTRESOURCEA(id)));
}

HCURSOR SetCursor(HCURSOR cursor) { return handleOf(::SetCursor(native<::HCURSOR>(cursor))); }

BOOL GetCursorPos(POINT* pt) {
  ::POINT p{};
  if (!pt || !::GetCursorPos(&p)) return kFalse;
  *pt = POINT{p.x, p.y};
  return kTrue;
}

HWND SetCapture(HWND hwnd) { return handleOf(::SetCapture(native<::HWND>(hwnd))); }

BOOL ReleaseCapture() { return boolOf(::ReleaseCapture()); }

int GetSystemMetrics(int index) { return ::GetSystemMetrics(index); }

BOOL QueryPerformanceCounter(std::int64_t* count) {
  ::LARGE_INTEGER n{};
  if (!count || !::QueryPerformanceCounter(&n)) return kFalse;
  *count = n.QuadPart;
  return kTrue;
}

BOOL QueryPerformanceFrequency(std::int64_t* frequency) {
  ::LARGE_INTEGER n{};
  if (!frequency || !::QueryPerformanceFrequency(&n)) return kFalse;
  *frequency = n.QuadPart;
  return kTrue;
}

void Sleep(DWORD ms) { ::Sleep(ms); }

HANDLE GetCurrentProcess() { return handleOf(::GetCurrentProcess()); }

BOOL GetProcessTimes(HANDLE process, FILETIME* creation, FILETIME* exit, FILETIME* kernel,
                     FILETIME* user) {
  ::FILETIME times[4]{};
  if (!creation || !exit || !kernel || !user ||
      !::GetProcessTimes(native<::HANDLE>(process), &times[0], &times[1], &times[2], &times[3])) {
    return kFalse;
  }
  FILETIME* const out[4] = {creation, exit, kernel, user};
  for (int i = 0; i < 4; ++i) *out[i] = FILETIME{times[i].dwLowDateTime, times[i].dwHighDateTime};
  return kTrue;
}

UINT timeBeginPeriod(UINT ms) { return ::timeBeginPeriod(ms); }

UINT timeEndPeriod(UINT ms) { return ::timeEndPeriod(ms); }

}  // namespace morvane::plat
