/*
 * Writes each output file to a numbered temporary beside it and then renames that over the target,
 * and expands the {run} and {gen} fields of output names. Any failing step removes the temporary
 * and throws Failure(kCannotCreate) with the system's reason.
 */
#include "files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "failure.h"

namespace morvane::batch {

namespace {

// Tells apart the temporary files of writes made at once in this process.
std::atomic<std::uint64_t> temporaries{0};

[[noreturn]] void cannotWrite(const std::string& name, const std::string& why) {
  throw Failure(kCannotCreate, name + ": cannot write the file: " + why);
}

}  // namespace

void writeFile(const std::string& name, std::string_view bytes) {
  // The process-wide counter keeps concurrent writes apart: the first two writes of out.rle use
  // out.rle.tmp0 and out.rle.tmp1.
  const std::string temporary = name + ".tmp" + std::to_string(temporaries.fetch_add(1));
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) cannotWrite(name, std::generic_category().message(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // errno is saved right after each call, before the next can change it; writeError is used only
  // when fwrite came up short.
  const int writeError = errno;
  const bool closed = std::fclose(file) == 0;
  const int closeError = errno;
  if (!written || !closed) {
    std::remove(temporary.c_str());
    cannotWrite(name, std::generic_category().message(!written ? writeError : closeError));
  }
  std::error_code error;
  std::filesystem::rename(temporary, name, error);
  if (error) {
    std::remove(temporary.c_str());
    cannotWrite(name, error.message());
  }
}

std::string expandName(const std::string& pattern, std::int64_t run, std::int64_t generation) {
  std::string name;
  for (std::size_t at = 0; at < pattern.size();) {
    // A field cut short at the end, such as a trailing "{ru", compares unequal and is copied as
    // text; "r{run}_{gen}.rle" with run 3 and generation 40 gives "r3_40.rle".
    if (pattern.compare(at, 5, "{run}") == 0) {
      name += std::to_string(run);
      at += 5;
    } else if (pattern.compare(at, 5, "{gen}") == 0) {
      name += std::to_string(generation);
      at += 5;
    } else {
      name += pattern[at++];
    }
  }
  return name;
}

}  // namespace morvane::batch
