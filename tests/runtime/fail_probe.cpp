// A program that ends with a run-time error at a known line, for the test that the
// address in its report leads addr2line to that line (addr2line_test.sh).
#include "runtime/runtime_error.h"

int main(int argc, char**) {
  return morvane::rt::index(argc, 0, 0);  // the failing call: argc is 1
}
