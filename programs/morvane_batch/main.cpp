// morvane_batch: the Life engine of the programs without a window, for studies of many
// runs. See --help and docs/batch.md.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

#include "failure.h"
#include "options.h"
#include "runtime/runtime_error.h"
#include "study.h"

namespace {

// Raised by Ctrl+C; the study drops the runs under way and closes its summary.
std::atomic<bool> interrupted{false};

extern "C" void onInterrupt(int) { interrupted.store(true); }

// True when stderr is a terminal, where the progress line goes.
bool stderrIsTerminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  morvane::rt::installHandlers();
#if defined(_WIN32)
  // The summary's and the messages' bytes as on every platform: no line ends turned into CR LF.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
  static_assert(std::atomic<bool>::is_always_lock_free, "the Ctrl+C flag is set from a signal handler");
  std::signal(SIGINT, onInterrupt);
  std::ios::sync_with_stdio(false);
  try {
    const morvane::batch::Invocation invocation =
        morvane::batch::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!invocation.help.empty()) {
      std::cout << invocation.help << std::flush;
      return 0;
    }
    return morvane::batch::runStudy(invocation.settings, std::cout, stderrIsTerminal() ? &std::cerr : nullptr,
                                    interrupted);
  } catch (const morvane::batch::Failure& failure) {
    std::cout.flush();
    std::cerr << "morvane_batch: " << failure.what() << "\n" << std::flush;
    return failure.status();
  }
}
