// Fails as its argument says, for tests that look at the report and the exit status
// from outside (where a test cannot fork, as in WebAssembly):
//   range | overflow | memory | thread-memory | thread-system | exception
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <thread>

#include "runtime/runtime_error.h"

namespace {

using namespace morvane::rt;

// Values are laundered through a volatile so the compiler cannot fold the checks away.
template <class T>
T opaque(T v) {
  volatile T x = v;
  return x;
}

// Throws `e` on a thread of its own, where nothing catches it.
template <class E>
void throwOnAThread(const E& e) {
  std::thread([e] { throw e; }).join();
}

}  // namespace

int main(int argc, char** argv) {
  installHandlers();
  const std::string_view how = argc > 1 ? argv[1] : "";
  if (how == "range") index(opaque(1006), -4, 1005);
  if (how == "overflow") add<std::int32_t>(opaque(2147483647), 1);
  if (how == "memory") {
    const std::unique_ptr<char[]> bytes(new char[opaque(std::size_t{0xF0000000u})]);
    opaque(bytes.get());
  }
  if (how == "thread-memory") throwOnAThread(std::bad_alloc());
  if (how == "thread-system") {
    throwOnAThread(std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)));
  }
  if (how == "exception") throwOnAThread(std::runtime_error("unforeseen"));
  std::fprintf(stderr, "no failure named '%.*s'\n", static_cast<int>(how.size()), how.data());
  return 1;
}
