// The process's CPU time.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "test_support.h"

namespace morvane::plat::testing {
namespace {

#ifdef __EMSCRIPTEN__
TEST(TimingTest, ProcessTimesAreNotToBeHadInAWebPage) {
  FILETIME creation{}, exit{}, kernel{}, user{};
  EXPECT_EQ(GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user), kFalse);
}
#else
// User plus system CPU time of this process so far, in 100-nanosecond units.
std::uint64_t processCpuUnits() {
  FILETIME creation{}, exit{}, kernel{}, user{};
  EXPECT_EQ(GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user), kTrue);
  const auto units = [](const FILETIME& t) {
    return std::uint64_t{t.dwHighDateTime} << 32 | t.dwLowDateTime;
  };
  return units(kernel) + units(user);
}

// Another thread spins while the caller, sleeping, watches the process's CPU time
// grow by 200 ms: the time counts every thread of the process, and its units are
// 100 ns (no more CPU time than wall time on all cores together).
TEST(TimingTest, ProcessTimesCountEveryThreadInHundredNanosecondUnits) {
  constexpr std::uint64_t kGrowth = 200 * 10'000;  // 200 ms, far more than the watching costs
  const std::uint64_t before = processCpuUnits();
  const auto start = std::chrono::steady_clock::now();
  std::atomic<bool> stop{false};
  std::thread spinner([&stop] {
    while (!stop) {
    }
  });
  bool grew = false;
  while (!grew && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    grew = processCpuUnits() - before >= kGrowth;
  }
  const auto wall = std::chrono::steady_clock::now() - start;
  stop = true;
  spinner.join();
  ASSERT_TRUE(grew) << "a spinning thread's time never showed in the process's";
  const auto cores = std::max(1u, std::thread::hardware_concurrency());
  EXPECT_GE(std::chrono::duration_cast<std::chrono::microseconds>(wall).count() * cores * 10,
            static_cast<std::int64_t>(kGrowth));
}

#endif

TEST(TimingTest, ProcessTimesNeedEveryOutput) {
  FILETIME t{};
  EXPECT_EQ(GetProcessTimes(GetCurrentProcess(), &t, &t, &t, nullptr), kFalse);
}

}  // namespace
}  // namespace morvane::plat::testing
