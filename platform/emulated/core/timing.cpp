// The performance counter, pauses and the timer resolution, on the backend's clock;
// the process's CPU time, from the system.
#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "driver.h"

namespace morvane::plat {

std::int64_t Driver::clockNanoseconds() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Driver::sleep(DWORD ms) {
  if (ms == 0) {
    std::this_thread::yield();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
}

BOOL QueryPerformanceCounter(std::int64_t* count) {
  if (!count) return kFalse;
  *count = activeDriver().clockNanoseconds();
  return kTrue;
}

BOOL QueryPerformanceFrequency(std::int64_t* frequency) {
  if (!frequency) return kFalse;
  *frequency = 1'000'000'000;  // the counter counts nanoseconds
  return kTrue;
}

void Sleep(DWORD ms) { activeDriver().sleep(ms); }

namespace {

// What GetCurrentProcess returns, as on Windows.
constexpr HANDLE kCurrentProcess = ~HANDLE{0};

FILETIME fileTimeOf(const timeval& t) {
  const auto units = static_cast<std::uint64_t>(t.tv_sec) * 10'000'000u +
                     static_cast<std::uint64_t>(t.tv_usec) * 10u;
  return FILETIME{static_cast<DWORD>(units), static_cast<DWORD>(units >> 32)};
}

}  // namespace

HANDLE GetCurrentProcess() { return kCurrentProcess; }

BOOL GetProcessTimes(HANDLE process, FILETIME* creation, FILETIME* exit, FILETIME* kernel,
                     FILETIME* user) {
  rusage usage{};
  if (process != kCurrentProcess || !creation || !exit || !kernel || !user ||
      getrusage(RUSAGE_SELF, &usage) != 0) {
    return kFalse;
  }
  *creation = *exit = FILETIME{0, 0};
  *kernel = fileTimeOf(usage.ru_stime);
  *user = fileTimeOf(usage.ru_utime);
  return kTrue;
}

// The system timer already sleeps with sub-millisecond precision: nothing to change.
UINT timeBeginPeriod(UINT) { return 0; }

UINT timeEndPeriod(UINT) { return 0; }

}  // namespace morvane::plat
