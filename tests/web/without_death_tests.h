// Included first into every test source of the WebAssembly build, where GoogleTest
// has no death tests (a test cannot fork there): a test that expects the process to
// end reports itself skipped instead (what it streams after the expectation is
// compiled and dropped). The run-time error reports and statuses are
// checked there by processes of their own (tests/runtime/runtime_failure.cpp).
#pragma once

#if __has_include(<gtest/gtest.h>)
#include <gtest/gtest.h>

#if !GTEST_HAS_DEATH_TEST
namespace testing {
// Stands for GoogleTest's predicate of an exit status, which is not built here.
struct ExitedWithCode {
  explicit ExitedWithCode(int) {}
};
}  // namespace testing
// The statement is still compiled (in a branch never taken), so the test keeps building as
// it would.
#define EXPECT_EXIT(statement, predicate, regex)                          \
  if (true) {                                                             \
    GTEST_SKIP() << "no death tests in WebAssembly: expects " << (regex); \
  } else if (true) {                                                      \
    statement;                                                            \
  } else                                                                  \
    ::testing::Message()
#endif
#endif
