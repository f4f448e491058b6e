// Per-thread message queues: posting, sending, taking and dispatching messages.
//
// A window belongs to the thread that created it. Posted messages wait in that
// thread's queue until it takes them with PeekMessageA. A message sent from
// another thread waits in the owner's `incoming` list; the owner runs the window
// procedure inside its next PeekMessageA, and the sender sleeps until then,
// handling messages sent to its own windows meanwhile (so two threads sending to
// each other do not deadlock). Destroying a window, or the end of its thread,
// releases every sender still waiting on it with the result 0.
#include <algorithm>
#include <chrono>

#include "core/state.h"

namespace morvane::plat {

using core::Incoming;
using core::PointerInput;
using core::ThreadQueue;
using core::Window;

namespace {

// Runs every incoming sent message and native event of the calling thread's queue.
void handleIncoming(ThreadQueue& q) {
  for (;;) {
    Incoming item;
    {
      std::lock_guard lock(q.mutex);
      if (q.incoming.empty()) return;
      item = std::move(q.incoming.front());
      q.incoming.pop_front();
    }
    core::finishIncoming(item, item.call());
  }
}

// Waits until `reply` is done, handling messages sent to the calling thread meanwhile.
LRESULT waitForReply(ThreadQueue& me, const core::Reply& reply) {
  for (;;) {
    handleIncoming(me);
    std::unique_lock lock(me.mutex);
    me.wake.wait(lock, [&] { return reply.done || !me.incoming.empty(); });
    if (reply.done) return reply.result;
  }
}

// TRUE when `m` passes PeekMessageA's window and range filters.
bool matches(const MSG& m, HWND hwnd, UINT min, UINT max) {
  if (hwnd != 0 && m.hwnd != hwnd) return false;
  return (min == 0 && max == 0) || (m.message >= min && m.message <= max);
}

// The last known pointer position.
POINT cachedCursor() {
  const core::Platform& p = core::platform();
  return POINT{p.cursorX.load(std::memory_order_relaxed), p.cursorY.load(std::memory_order_relaxed)};
}

inline constexpr LPARAM kHitClient = 1;  // WM_SETCURSOR hit-test code: over the client area

// Takes the first pointer input waiting in the calling thread's queue `q` as the message
// it makes now, into *msg when that passes the filters (left waiting with PM_NOREMOVE).
// It goes to the thread's window that has the capture, wherever the point lies; else to
// the window it came over when the point lies in its client area (which is first sent
// WM_SETCURSOR for a move), and is dropped otherwise. Its point is in the client area of
// the window it goes to, but for the wheel's messages, which carry the point on the screen.
bool takeInput(ThreadQueue& q, MSG* msg, HWND hwnd, UINT min, UINT max, UINT removeFlags) {
  for (;;) {
    core::PointerInput in;
    {
      std::lock_guard lock(q.mutex);
      if (q.input.empty()) return false;
      in = q.input.front();  // only this thread takes from its queue: it stays the first
    }
    const HWND capture = core::platform().capture.load();
    std::shared_ptr<Window> w = capture != 0 ? core::ownWindow(capture) : nullptr;
    const bool captured = w != nullptr;
    if (!captured) w = core::ownWindow(in.under);
    bool taken = false;
    if (w && w->alive.load()) {
      const int cx = in.screen.x - w->clientOrigin.x;
      const int cy = in.screen.y - w->clientOrigin.y;
      const bool inClient = w->picture.contains(cx, cy);
      if (!captured && in.message == WM_MOUSEMOVE) {
        core::callProc(*w, WM_SETCURSOR, w->hwnd,
                       (inClient ? kHitClient : 0) | (static_cast<LPARAM>(WM_MOUSEMOVE) << 16));
      }
      if (captured || inClient) {
        const bool wheel = in.message == WM_MOUSEWHEEL || in.message == WM_MOUSEHWHEEL;
        const POINT p = wheel ? in.screen : POINT{cx, cy};
        const MSG m{w->hwnd, in.message, in.wParam,
                    MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)), in.time, in.screen};
        if (!matches(m, hwnd, min, max)) return false;
        *msg = m;
        if (!(removeFlags & PM_REMOVE)) return true;
        taken = true;
      }
    }
    {
      // A window procedure called above may have dropped the input of a window it destroyed.
      std::lock_guard lock(q.mutex);
      if (!q.input.empty()) q.input.pop_front();
    }
    if (taken) return true;
  }
}

// Appends `m` to `q` (at the front with `first`); false when the queue is closed.
bool enqueue(ThreadQueue& q, const MSG& m, bool first, const Window* w) {
  std::lock_guard lock(q.mutex);
  if (q.closed || (w && !w->alive.load())) return false;
  if (first) {
    q.posted.push_front(m);
  } else {
    q.posted.push_back(m);
  }
  q.wake.notify_all();
  return true;
}

}  // namespace

namespace core {

std::shared_ptr<Window> ownWindow(HWND hwnd) {
  std::shared_ptr<Window> w = platform().windows.share(hwnd);
  if (!w || w->ownerThread != std::this_thread::get_id()) return nullptr;
  return w;
}

LRESULT callProc(Window& w, UINT msg, WPARAM wParam, LPARAM lParam) {
  return w.proc ? w.proc(w.hwnd, msg, wParam, lParam) : 0;
}

LRESULT deliver(HWND hwnd, std::function<LRESULT(Window&)> call, bool wait) {
  std::shared_ptr<Window> w = platform().windows.share(hwnd);
  if (!w || !w->alive.load()) return 0;
  if (w->ownerThread == std::this_thread::get_id()) return call(*w);
  Incoming item;
  item.hwnd = hwnd;
  item.call = [w, call = std::move(call)]() -> LRESULT { return w->alive.load() ? call(*w) : 0; };
  std::shared_ptr<ThreadQueue> me;
  if (wait) {
    me = currentQueue();
    item.reply = std::make_shared<Reply>();
    item.sender = me;
  }
  const std::shared_ptr<Reply> reply = item.reply;
  {
    std::lock_guard lock(w->owner->mutex);
    if (w->owner->closed || !w->alive.load()) return 0;
    w->owner->incoming.push_back(std::move(item));
    w->owner->wake.notify_all();
  }
  return wait ? waitForReply(*me, *reply) : 0;
}

void dropMessagesOf(Window& w) {
  std::deque<Incoming> dropped;
  {
    ThreadQueue& q = *w.owner;
    std::lock_guard lock(q.mutex);
    w.alive.store(false);
    std::erase_if(q.posted, [&](const MSG& m) { return m.hwnd == w.hwnd; });
    std::erase_if(q.input, [&](const PointerInput& in) { return in.under == w.hwnd; });
    auto keep = std::stable_partition(q.incoming.begin(), q.incoming.end(),
                                      [&](const Incoming& i) { return i.hwnd != w.hwnd; });
    std::move(keep, q.incoming.end(), std::back_inserter(dropped));
    q.incoming.erase(keep, q.incoming.end());
  }
  for (Incoming& item : dropped) finishIncoming(item, 0);
}

}  // namespace core

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT min, UINT max, UINT removeFlags) {
  if (!msg) return kFalse;
  core::platform().driver.pumpEvents(core::coreEvents());
  std::shared_ptr<ThreadQueue> q = core::currentQueue();
  handleIncoming(*q);
  {
    std::lock_guard lock(q->mutex);
    auto it = std::find_if(q->posted.begin(), q->posted.end(),
                           [&](const MSG& m) { return matches(m, hwnd, min, max); });
    if (it != q->posted.end()) {
      *msg = *it;
      if (removeFlags & PM_REMOVE) q->posted.erase(it);
      return kTrue;
    }
  }
  return takeInput(*q, msg, hwnd, min, max, removeFlags) ? kTrue : kFalse;
}

void WaitMessageTimeout(DWORD ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  std::shared_ptr<ThreadQueue> q = core::currentQueue();
  for (;;) {
    core::platform().driver.pumpEvents(core::coreEvents());
    std::unique_lock lock(q->mutex);
    if (!q->posted.empty() || !q->incoming.empty() || !q->input.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return;
    // Native events do not signal the queue: look at them again every few milliseconds.
    q->wake.wait_for(lock, std::min<std::chrono::steady_clock::duration>(
                               deadline - now, std::chrono::milliseconds(5)));
  }
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP)) return kFalse;
  const auto typed = static_cast<unsigned char>((msg->lParam >> 16) & 0xFF);
  if (msg->message == WM_KEYDOWN && typed != 0) {
    const MSG ch{msg->hwnd, WM_CHAR, typed, msg->lParam, core::messageTime(), cachedCursor()};
    enqueue(*core::currentQueue(), ch, true, nullptr);
  }
  return kTrue;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  std::shared_ptr<Window> w = core::ownWindow(msg->hwnd);
  return w ? core::callProc(*w, msg->message, msg->wParam, msg->lParam) : 0;
}

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const MSG m{hwnd, msg, wParam, lParam, core::messageTime(), cachedCursor()};
  if (hwnd == 0) return enqueue(*core::currentQueue(), m, false, nullptr) ? kTrue : kFalse;
  std::shared_ptr<Window> w = core::platform().windows.share(hwnd);
  if (!w) return kFalse;
  return enqueue(*w->owner, m, false, w.get()) ? kTrue : kFalse;
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return core::deliver(
      hwnd, [=](Window& w) { return core::callProc(w, msg, wParam, lParam); }, true);
}

}  // namespace morvane::plat
