// The platform's process-wide state, the stock objects and the thread queues.
#include "core/state.h"

namespace morvane::plat::core {

namespace {

// Source of each Platform's epoch: starts at 0, so the first platform gets 1 and each later one a
// larger number.
std::atomic<std::uint64_t> gEpochs{0};

// Built on the first call with the active driver; resetPlatform replaces the instance through this
// same reference.
std::unique_ptr<Platform>& holder() {
  static std::unique_ptr<Platform> instance = std::make_unique<Platform>(activeDriver());
  return instance;
}

// Closes a queue whose thread has ended: senders waiting on it are released.
void closeQueue(ThreadQueue& q) {
  // The waiting items are moved out under the lock and finished after it is released, because
  // finishIncoming takes each sender's mutex, which may be this queue's own.
  std::deque<Incoming> pending;
  {
    std::lock_guard lock(q.mutex);
    q.closed = true;
    q.posted.clear();
    q.input.clear();
    pending.swap(q.incoming);
  }
  // Every dropped item's sender gets result 0 and is woken.
  for (Incoming& item : pending) finishIncoming(item, 0);
}

// The calling thread's queue, closed when the thread ends.
struct QueueHolder {
  std::uint64_t epoch = 0;             // the platform instance the queue belongs to
  std::shared_ptr<ThreadQueue> queue;  // the queue
  ~QueueHolder() {
    if (queue) closeQueue(*queue);
  }
};
// Being thread_local, its destructor runs as each thread ends, which closes that thread's queue.
thread_local QueueHolder tQueue;

template <class T>
HANDLE addStock(HandleTable<T>& table, std::shared_ptr<T> object) {
  object->stock = true;
  return table.add(std::move(object));
}

std::shared_ptr<Brush> makeBrush(bool paints, std::uint32_t pixel) {
  auto b = std::make_shared<Brush>();
  b->paints = paints;
  b->pixel = pixel;
  return b;
}

std::shared_ptr<Font> makeFont(const fonts::BitmapFont& face) {
  auto f = std::make_shared<Font>();
  f->face = &face;
  return f;
}

}  // namespace

Platform::Platform(Driver& d)
    : driver(d),
      whiteBrush(addStock(brushes, makeBrush(true, 0xFFFFFF))),
      blackBrush(addStock(brushes, makeBrush(true, 0))),
      nullBrush(addStock(brushes, makeBrush(false, 0))),
      defaultFont(addStock(fonts, makeFont(fonts::vga16()))),
      start(d.clockNanoseconds()),
      epoch(++gEpochs) {
  auto one = std::make_shared<Bitmap>();
  one->surface.resize(1, 1, 0);
  defaultBitmap = addStock(bitmaps, std::move(one));
}

Platform::~Platform() {
  // Windows still in the table are destroyed through the driver as the platform goes.
  for (HWND h : windows.handles()) driver.destroyWindow(h);
}

void finishIncoming(Incoming& item, LRESULT result) {
  // With no reply or no sender, nobody waits, so there is nothing to signal.
  if (!item.reply || !item.sender) return;
  std::lock_guard lock(item.sender->mutex);
  item.reply->result = result;
  item.reply->done = true;
  item.sender->wake.notify_all();
}

Platform& platform() { return *holder(); }

}  // namespace morvane::plat::core

namespace morvane::plat {

std::mutex& pictureMutex() {
  static std::mutex& mutex = *new std::mutex;  // outlives every thread that may take it
  return mutex;
}

}  // namespace morvane::plat

namespace morvane::plat::core {

void resetPlatform() {
  // The old platform is destroyed first, along with its windows, before the new one takes a fresh
  // epoch.
  holder().reset();
  holder() = std::make_unique<Platform>(activeDriver());
}

std::shared_ptr<ThreadQueue> currentQueue() {
  const std::uint64_t epoch = platform().epoch;
  // A missing queue, or one made under an earlier platform, is replaced; the stale one is closed
  // first so its waiting senders are released.
  if (!tQueue.queue || tQueue.epoch != epoch) {
    if (tQueue.queue) closeQueue(*tQueue.queue);
    tQueue.queue = std::make_shared<ThreadQueue>();
    tQueue.epoch = epoch;
  }
  return tQueue.queue;
}

HCURSOR arrowCursor() { return makeHandle(Kind::kCursor, 0, 1); }

DWORD messageTime() {
  Platform& p = platform();
  // The cast to DWORD wraps after 2^32 ms, about 49.7 days.
  return static_cast<DWORD>((p.driver.clockNanoseconds() - p.start) / 1'000'000);
}

}  // namespace morvane::plat::core
