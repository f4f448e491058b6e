// What rt::quit throws in the fuzz build (MORVANE_FUZZ) instead of ending the process.
//
// A fuzzer runs many inputs in one process, and a run-time error is the documented way
// out of a call sequence, not a fault: so in that build alone quit() throws this record of
// the status and the report it would have ended the process with, and the fuzz target
// catches it, checks it and starts the next input afresh. Every other build ends the
// process as runtime_error.h says.
#pragma once

#include <string>

namespace morvane::rt {

// The end of the process that rt::quit would have made: its exit status and report line.
struct ProcessEnd {
  int status;        // the exit status (the run-time error's number)
  std::string line;  // the report line, without its newline
};

}  // namespace morvane::rt
