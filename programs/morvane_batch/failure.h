// How morvane_batch ends on bad input: one line saying what is wrong and an exit status
// of the kind of fault (the BSD sysexits values, which scripts can test).
#pragma once

#include <stdexcept>
#include <string>

namespace morvane::batch {

// Exit statuses.
enum Status : int {
  kUsage = 64,       // an unknown or missing option, a value out of range
  kDataError = 65,   // a malformed pattern file, a pattern the world cannot hold
  kNoInput = 66,     // a pattern file that cannot be opened
  kCannotCreate = 73,  // an output that cannot be written
  kInterrupted = 130,  // ended by Ctrl+C (128 + SIGINT), the runs finished kept
};

// A fault that ends the program with `status` after printing what() as one line.
class Failure : public std::runtime_error {
 public:
  Failure(Status status, const std::string& message) : std::runtime_error(message), status_(status) {}
  // The exit status.
  Status status() const { return status_; }

 private:
  Status status_;
};

}  // namespace morvane::batch
