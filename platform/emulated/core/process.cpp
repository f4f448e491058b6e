// The process's CPU time, from the host system (POSIX).
#include <sys/resource.h>

#include <cstdint>

#include "platform.h"

namespace morvane::plat {

namespace {

// What GetCurrentProcess returns, as on Windows.
constexpr HANDLE kCurrentProcess = ~HANDLE{0};

#ifndef __EMSCRIPTEN__
FILETIME fileTimeOf(const timeval& t) {
  const auto units = static_cast<std::uint64_t>(t.tv_sec) * 10'000'000u +
                     static_cast<std::uint64_t>(t.tv_usec) * 10u;
  return FILETIME{static_cast<DWORD>(units), static_cast<DWORD>(units >> 32)};
}
#endif

}  // namespace

HANDLE GetCurrentProcess() { return kCurrentProcess; }

#ifdef __EMSCRIPTEN__
// A web page has no measure of its CPU time (getrusage there reports none spent): the
// call fails rather than report zero.
BOOL GetProcessTimes(HANDLE, FILETIME*, FILETIME*, FILETIME*, FILETIME*) { return kFalse; }
#else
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
#endif

}  // namespace morvane::plat
