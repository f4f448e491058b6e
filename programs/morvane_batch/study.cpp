/*
 * Runs a study's runs on a pool of threads and prints their summary lines in run order as they
 * finish. Each worker takes the next run index from an atomic counter, runs it with runOne and
 * files the result in a map keyed by index, under one mutex with a condition variable. The calling
 * thread waits on that variable, prints the unbroken stretch of finished runs from the next index,
 * and redraws a progress line. A shared stop flag, raised by a failure or Ctrl+C, ends the runs
 * under way; once every worker has left, the threads are joined and the distribution and histogram
 * close the study.
 */
#include "study.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "failure.h"
#include "files.h"
#include "options.h"
#include "plot.h"

namespace morvane::batch {

namespace {

// The value of nearest rank p percent among the sorted `values` (not empty).
std::int64_t percentile(const std::vector<std::int64_t>& values, int p) {
  const std::size_t n = values.size();
  // Nearest rank is ceil(n * p / 100), at least 1: with ten values p25 gives rank 3, values[2],
  // and p99 gives rank 10, the largest.
  const std::size_t rank = std::max<std::size_t>(1, (n * static_cast<std::size_t>(p) + 99) / 100);
  return values[rank - 1];
}

// `sum` / `n` with one decimal, rounded half up (n > 0, sum >= 0).
std::string oneDecimal(std::int64_t sum, std::int64_t n) {
  // Doubling both sides and adding n rounds half up: sum 5 over n 2 gives (100 + 2) / 4 = 25
  // tenths, "2.5"; sum 1 over 3 gives 23 / 6 = 3, "0.3".
  const std::int64_t tenths = (sum * 10 * 2 + n) / (2 * n);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

// The progress line: runs done, generations a second, time left.
std::string progressLine(std::int64_t done, std::int64_t runs, std::int64_t generations, double seconds) {
  const double rate = seconds > 0 ? static_cast<double>(generations) / seconds : 0;
  std::string line = "morvane_batch: " + std::to_string(done) + "/" + std::to_string(runs) + " runs, " +
                     std::to_string(static_cast<std::int64_t>(rate)) + " generations/s";
  if (done > 0) {
    // Assumes the remaining runs take as long on average as the finished ones; 3725 seconds print
    // as 1h02m05s.
    const auto left = static_cast<std::int64_t>(seconds * static_cast<double>(runs - done) / static_cast<double>(done));
    line += ", " + std::to_string(left / 3600) + "h" + (left / 60 % 60 < 10 ? "0" : "") +
            std::to_string(left / 60 % 60) + "m" + (left % 60 < 10 ? "0" : "") + std::to_string(left % 60) + "s left";
  }
  return line;
}

}  // namespace

std::string summaryLine(const RunResult& r) {
  const std::int32_t other = r.census.population - r.census.byClass[0] - r.census.byClass[1] - r.census.byClass[2];
  return std::to_string(r.index) + " " + std::to_string(r.seed) + " " +
         (r.stagnation ? std::to_string(*r.stagnation) : "-") + " " + std::to_string(r.end) + " " +
         std::to_string(r.census.population) + " " + std::to_string(r.census.byClass[0]) + " " +
         std::to_string(r.census.byClass[1]) + " " + std::to_string(r.census.byClass[2]) + " " +
         std::to_string(other) + "\n";
}

std::string distribution(std::vector<std::int64_t> values, std::int64_t runs) {
  std::string text = "# stagnated: " + std::to_string(values.size()) + " of " + std::to_string(runs) + " runs\n";
  if (values.empty()) return text;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  std::int64_t sum = 0;
  for (std::int64_t v : values) sum += v;
  // The two middle values, the same one when n is odd; their sum is halved with ".5" for an odd
  // sum, so {3, 4} give median 3.5.
  const std::int64_t middle = values[(n - 1) / 2] + values[n / 2];
  text += "# stagnation generation: min " + std::to_string(values.front()) + ", p10 " +
          std::to_string(percentile(values, 10)) + ", p25 " + std::to_string(percentile(values, 25)) +
          ", median " + std::to_string(middle / 2) + (middle % 2 != 0 ? ".5" : "") + ", p75 " +
          std::to_string(percentile(values, 75)) + ", p90 " + std::to_string(percentile(values, 90)) + ", p99 " +
          std::to_string(percentile(values, 99)) + ", max " + std::to_string(values.back()) + ", mean " +
          oneDecimal(sum, static_cast<std::int64_t>(n)) + "\n";
  return text;
}

int runStudy(const Settings& settings, std::ostream& out, std::ostream* progress,
             const std::atomic<bool>& interrupted) {
  const std::int64_t first = settings.firstRun, end = settings.firstRun + settings.runs;
  out << "# morvane_batch " MORVANE_VERSION ": " << describe(settings) << "\n"
      << "# runs " << first << " to " << end - 1 << ", seed " << settings.seed << " (run i: seed "
      << settings.seed << " + i)\n"
      << "# run seed stagnated end population moving cycling still other\n";
  out.flush();

  std::mutex mutex;
  std::condition_variable changed;
  std::map<std::int64_t, RunResult> finished;  // runs finished and not yet printed
  std::optional<Failure> failure;
  int working = 0;                             // threads still taking runs
  std::atomic<std::int64_t> next{first};
  std::atomic<bool> stop{false};
  std::atomic<std::int64_t> generations{0};
  const auto work = [&] {
    while (!stop.load()) {
      // fetch_add hands each index to exactly one thread; an index past the end makes the thread
      // quit.
      const std::int64_t index = next.fetch_add(1);
      if (index >= end) break;
      try {
        std::optional<RunResult> result = runOne(settings, index, stop, generations);
        // No result means stop was raised during the run: it is dropped, never filed, leaving a
        // gap in the indices.
        if (!result) break;
        const std::lock_guard<std::mutex> lock(mutex);
        finished.emplace(index, std::move(*result));
      } catch (const Failure& f) {
        const std::lock_guard<std::mutex> lock(mutex);
        // Only the first failure is kept; raising stop makes the other threads' runs give nothing
        // at their next generation.
        if (!failure) failure = f;
        stop = true;
      }
      changed.notify_all();
    }
    // working drops under the mutex so the printer's wait sees the last thread leave.
    const std::lock_guard<std::mutex> lock(mutex);
    --working;
    changed.notify_all();
  };
  // More threads than runs would have no run to take.
  const int threads = static_cast<int>(std::min<std::int64_t>(settings.threads, settings.runs));
  std::vector<std::thread> pool;
  working = threads;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work);

  const auto started = std::chrono::steady_clock::now();
  std::vector<std::int64_t> stagnations;
  std::int64_t printed = first;  // the next run to print
  std::int64_t done = 0;
  std::size_t shown = 0;         // characters of the progress line on the terminal
  for (;;) {
    std::string lines;
    bool over;
    {
      std::unique_lock<std::mutex> lock(mutex);
      // Wakes for the next run to print, the last thread's end or Ctrl+C, else after
      // 100 ms for the progress line; what happened while this thread was printing is
      // seen at once, not at the next timeout.
      changed.wait_for(lock, std::chrono::milliseconds(100), [&] {
        return working == 0 || interrupted.load() ||
               (!finished.empty() && finished.begin()->first == printed);
      });
      // Raising stop drops the runs under way, as a failure does.
      if (interrupted.load()) stop = true;
      // Prints only the unbroken stretch from `printed`; a later run waits in the map until all
      // the ones before it are in.
      for (auto it = finished.begin(); it != finished.end() && it->first == printed; it = finished.erase(it)) {
        lines += summaryLine(it->second);
        if (it->second.stagnation) stagnations.push_back(*it->second.stagnation);
        ++printed;
        ++done;
      }
      over = working == 0;
      // Runs finished behind one that was dropped: printed in order after the gap.
      if (over) {
        for (auto& [index, result] : finished) {
          lines += summaryLine(result);
          if (result.stagnation) stagnations.push_back(*result.stagnation);
          ++done;
        }
        finished.clear();
      }
    }
    // The progress line is blanked before summary lines go out, so they do not land on top of it.
    if (progress != nullptr && shown > 0 && (!lines.empty() || over)) {
      *progress << "\r" << std::string(shown, ' ') << "\r" << std::flush;
      shown = 0;
    }
    out << lines << std::flush;
    if (over) break;
    if (progress != nullptr) {
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      const std::string line = progressLine(done, settings.runs, generations.load(), seconds);
      *progress << "\r" << line << std::string(shown > line.size() ? shown - line.size() : 0, ' ') << std::flush;
      shown = std::max(shown, line.size());
    }
  }
  // Every thread is joined before the failure is rethrown, since destroying a joinable std::thread
  // ends the program.
  for (std::thread& thread : pool) thread.join();
  if (failure) throw *failure;
  out << distribution(stagnations, done);
  // Fewer runs finish than asked only when Ctrl+C dropped some, a failure having already thrown
  // above.
  const bool cut = done < settings.runs;
  if (cut) out << "# interrupted: " << done << " of " << settings.runs << " runs finished\n";
  out.flush();
  if (!settings.histogram.empty()) {
    writeFile(settings.histogram,
              histogramPlot(stagnations, std::to_string(stagnations.size()) + " of " + std::to_string(done) +
                                             " runs stagnated: " + describeWorld(settings)));
  }
  return cut ? kInterrupted : 0;
}

}  // namespace morvane::batch
