// The process's CPU time.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace morvane::plat::testing {
namespace {

#ifdef __EMSCRIPTEN__
TEST(TimingTest, ProcessTimesAreNotToBeHadInAWebPage) {
  FILETIME creation{}, exit{}, kernel{}, user{};
  EXPECT_EQ(GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user), kFalse);
}
#else
// The CPU time of this process so far, in 100-nanosecond units.
struct CpuTime {
  std::uint64_t kernel;  // spent in the system
  std::uint64_t user;    // spent in the program
};

CpuTime processCpuTime() {
  FILETIME creation{}, exit{}, kernel{}, user{};
  EXPECT_EQ(GetProcessTimes(GetCurrentProcess(), &creation, &exit, &kernel, &user), kTrue);
  const auto units = [](const FILETIME& t) {
    return std::uint64_t{t.dwHighDateTime} << 32 | t.dwLowDateTime;
  };
  return CpuTime{units(kernel), units(user)};
}

// Work whose time is the program's: arithmetic, a few milliseconds of it.
void arithmetic() {
  volatile std::uint64_t sum = 0;
  for (std::uint64_t i = 0; i < 2'000'000; ++i) sum = sum + i;
}

// Work whose time is the system's: reading a file of 1 MiB back whole, which the system
// copies out of its cache. (Fresh memory would not do: where the machine is virtual,
// the time taken to map a page may be counted as the program's.)
class FileReading {
 public:
  FileReading()
      : path_(std::filesystem::temp_directory_path() /
              ("morvane_timing_test_" + std::to_string(std::random_device{}()))),
        file_(std::fopen(path_.string().c_str(), "w+b")),
        block_(kBytes, 'x') {
    EXPECT_NE(file_, nullptr);
    if (file_ != nullptr) {
      EXPECT_EQ(std::fwrite(block_.data(), 1, kBytes, file_), kBytes);
    }
  }
  FileReading(const FileReading&) = delete;
  FileReading& operator=(const FileReading&) = delete;
  ~FileReading() {
    if (file_ != nullptr) std::fclose(file_);
    std::filesystem::remove(path_);
  }
  // Reads the file back once.
  void operator()() {
    if (file_ == nullptr) return;
    std::fseek(file_, 0, SEEK_SET);
    std::fread(block_.data(), 1, kBytes, file_);
  }

 private:
  static constexpr std::size_t kBytes = std::size_t{1} << 20;
  std::filesystem::path path_;  // the file, in the temporary folder
  std::FILE* file_;             // open for writing and reading
  std::vector<char> block_;     // what is read
};

// Another thread does some work over and over while the caller, sleeping, watches the
// process's CPU time of the work's kind grow by 200 ms and the other kind grow by less:
// the times count every thread, each counts its own kind of time only, and their units
// are 100 ns (no more CPU time than wall time on all cores). The other kind is only
// required to grow less, not far less: where the machine is virtual and time is charged
// by the tick, a system call's entry and return can be charged as the program's time in
// large part (seen: 110 ms of the program's beside 210 ms of the system's).
TEST(TimingTest, ProcessTimesCountTheSystemsAndTheProgramsTimeApart) {
  constexpr std::uint64_t kGrowth = 200 * 10'000;  // 200 ms, far more than the watching costs
  struct Case {
    const char* work;
    std::function<void()> run;
    bool inSystem;  // the work's time is the system's (kernel), else the program's (user)
  };
  FileReading reading;
  const Case cases[] = {{"arithmetic", arithmetic, false},
                        {"file reading", std::ref(reading), true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.work);
    const CpuTime before = processCpuTime();
    CpuTime now = before;
    const auto grown = [&](bool inSystem) {
      return inSystem ? now.kernel - before.kernel : now.user - before.user;
    };
    const auto start = std::chrono::steady_clock::now();
    std::atomic<bool> stop{false};
    std::thread worker([&stop, &c] {
      while (!stop) c.run();
    });
    while (grown(c.inSystem) < kGrowth &&
           std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      now = processCpuTime();
    }
    const auto wall = std::chrono::steady_clock::now() - start;
    stop = true;
    worker.join();
    ASSERT_GE(grown(c.inSystem), kGrowth) << "the work's time never showed in the process's";
    EXPECT_LT(grown(!c.inSystem), grown(c.inSystem));
    const auto cores = std::max(1u, std::thread::hardware_concurrency());
    EXPECT_GE(std::chrono::duration_cast<std::chrono::microseconds>(wall).count() * cores * 10,
              static_cast<std::int64_t>(grown(c.inSystem)));
  }
}

#endif

TEST(TimingTest, ProcessTimesNeedEveryOutput) {
  FILETIME t{};
  EXPECT_EQ(GetProcessTimes(GetCurrentProcess(), &t, &t, &t, nullptr), kFalse);
}

}  // namespace
}  // namespace morvane::plat::testing
