#include "runtime/runtime_error.h"

#include <csignal>
#ifdef __EMSCRIPTEN__
#include <pthread.h>
#endif
#ifdef _WIN32
#include <io.h>
#else
#include <link.h>
#include <sys/uio.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <exception>
#include <new>
#include <system_error>

#ifdef MORVANE_FUZZ
#include "runtime/process_end.h"
#endif

namespace morvane::rt {

namespace {

// The error a terminating exception stands for: exhausted memory or threads, or anything else.
RuntimeError errorOfTermination() {
  const std::exception_ptr current = std::current_exception();
  if (!current) return RuntimeError::kUnhandledException;
  try {
    std::rethrow_exception(current);
  } catch (const std::bad_alloc&) {
    return RuntimeError::kHeapOverflow;
  } catch (const std::system_error& e) {
    // What std::thread throws when the system has no room for another thread.
    const bool exhausted = e.code() == std::errc::resource_unavailable_try_again ||
                           e.code() == std::errc::not_enough_memory;
    return exhausted ? RuntimeError::kHeapOverflow : RuntimeError::kUnhandledException;
  } catch (...) {
    return RuntimeError::kUnhandledException;
  }
}

[[noreturn]] void onTerminate() { fail(errorOfTermination()); }

[[noreturn]] void onOutOfMemory() { fail(RuntimeError::kHeapOverflow); }

// Writes `line` and a newline on stderr in one write where the system allows it (not
// called in the fuzz build, whose quit() throws).
[[maybe_unused]] void writeLine(std::string_view line) {
#ifdef _WIN32
  ::_write(2, line.data(), static_cast<unsigned>(line.size()));
  ::_write(2, "\n", 1);
#else
  // A reader that went away must not turn the report into death by SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  iovec parts[2] = {{const_cast<char*>(line.data()), line.size()},
                    {const_cast<char*>("\n"), 1}};
  while (::writev(STDERR_FILENO, parts, 2) < 0 && errno == EINTR) {
  }
#endif
}

#ifdef _WIN32
// The first byte of the image this code is linked into (its DOS header), as loaded:
// defined by the linker.
extern "C" const unsigned char __ImageBase[];

// `where` as the image file gives it: the loaded image's base replaced by the base its
// PE header asks for (the system may load it elsewhere), which is what the mingw
// addr2line takes.
std::uintptr_t fileAddress(const void* where) {
  const unsigned char* image = __ImageBase;
  std::int32_t headerOffset;  // e_lfanew: where the PE header starts
  std::memcpy(&headerOffset, image + 0x3C, sizeof headerOffset);
  // The optional header follows the 4-byte signature and the 20-byte file header; its
  // first word tells PE32 (ImageBase a 32-bit word at 28) from PE32+ (64-bit at 24).
  const unsigned char* optional = image + headerOffset + 4 + 20;
  std::uint16_t magic;
  std::memcpy(&magic, optional, sizeof magic);
  std::uint64_t preferred = 0;
  if (magic == 0x20B) {
    std::memcpy(&preferred, optional + 24, sizeof(std::uint64_t));
  } else {
    std::uint32_t base32;
    std::memcpy(&base32, optional + 28, sizeof base32);
    preferred = base32;
  }
  return reinterpret_cast<std::uintptr_t>(where) - reinterpret_cast<std::uintptr_t>(image) +
         static_cast<std::uintptr_t>(preferred);
}
#elif defined(__EMSCRIPTEN__)
// In WebAssembly a code address is already an offset in the module's code, the same
// on every run.
std::uintptr_t fileAddress(const void* where) { return reinterpret_cast<std::uintptr_t>(where); }
#else
// `where` as the image file gives it: the load bias of the image (executable or shared
// object) that holds it taken off. A position-independent program is loaded at a new
// place on every run; its file's addresses, which addr2line takes, are the same.
std::uintptr_t fileAddress(const void* where) {
  struct Search {
    std::uintptr_t address;
    std::uintptr_t bias = 0;
  } search{reinterpret_cast<std::uintptr_t>(where)};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        for (int i = 0; i < info->dlpi_phnum; ++i) {
          const ElfW(Phdr)& segment = info->dlpi_phdr[i];
          const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
          if (segment.p_type == PT_LOAD && s->address - start < segment.p_memsz) {
            s->bias = info->dlpi_addr;
            return 1;
          }
        }
        return 0;
      },
      &search);
  return search.address - search.bias;
}
#endif

}  // namespace

#ifdef __EMSCRIPTEN__
// In WebAssembly an exception that leaves a thread's function is handed to the
// browser (or node), which ends only that worker: std::terminate is never called.
// So every thread's function (main's too) runs inside a handler that calls it, and
// the terminate handler reports the exception as everywhere else. The build links
// pthread_create to this function (-Wl,--wrap=pthread_create).
namespace {
struct ThreadStart {
  void* (*routine)(void*);
  void* argument;
};

void* runGuarded(void* start) {
  const ThreadStart s = *static_cast<ThreadStart*>(start);
  delete static_cast<ThreadStart*>(start);
  try {
    return s.routine(s.argument);
  } catch (...) {
    std::terminate();
  }
}
}  // namespace

extern "C" int __real_pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

// pthread_create, the thread's function run inside runGuarded.
extern "C" int __wrap_pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                                     void* (*routine)(void*), void* argument) {
  auto* start = new ThreadStart{routine, argument};
  const int result = __real_pthread_create(thread, attributes, runGuarded, start);
  if (result != 0) delete start;
  return result;
}
#endif

#ifdef MORVANE_FUZZ
// The fuzz build: the fuzz target takes the end of the process as a thrown record
// (process_end.h). Every routine between the failing test and the target's call unwinds
// as for any exception, so the target resets the platform and the library after it.
void quit(int status, std::string_view line) { throw ProcessEnd{status, std::string(line)}; }
#else
void quit(int status, std::string_view line) {
  static std::atomic_flag ending;
  if (ending.test_and_set()) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));  // another thread is ending it
  }
  writeLine(line);
  std::_Exit(status);
}
#endif

void fail(RuntimeError error, const void* where) {
  const int number = static_cast<int>(error);
  char report[64];
  // As many hexadecimal digits as an address has: 8 on 32-bit systems, 16 on 64-bit ones.
  const int length =
      std::snprintf(report, sizeof report, "Runtime error %d at $%0*llX", number,
                    static_cast<int>(2 * sizeof(void*)),
                    static_cast<unsigned long long>(fileAddress(where)));
  quit(number, std::string_view(report, static_cast<std::size_t>(length)));
}

// The call itself, whose line addr2line then names: one byte before a return address (a
// call that does not return may be the last instruction of its function). In WebAssembly
// the return address is already the call's own offset (the browser's frame position).
namespace {
#ifdef __EMSCRIPTEN__
constexpr std::ptrdiff_t kReturnToCall = 0;
#else
constexpr std::ptrdiff_t kReturnToCall = 1;
#endif
}  // namespace

void fail(RuntimeError error) {
  const void* returnAddress = LibraryCall::site();
  if (returnAddress == nullptr) returnAddress = __builtin_return_address(0);
  fail(error, static_cast<const char*>(returnAddress) - kReturnToCall);
}

void installHandlers() {
  std::set_new_handler(onOutOfMemory);
  std::set_terminate(onTerminate);
}

}  // namespace morvane::rt
