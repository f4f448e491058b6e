// The fuzz target of morvane_batch's RLE reader: each input is read as a pattern file
// (built with AddressSanitizer and UndefinedBehaviorSanitizer). The reader's contract is
// that it gives a pattern or refuses the text with a Failure of status 65 naming the file,
// line and column, and nothing else: no other exception, no sanitizer report, no hang,
// no more memory than the cells its header allows. A pattern it gives, written out and
// read again, comes back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "failure.h"
#include "rle.h"

namespace {

using morvane::batch::Failure;
using morvane::batch::Pattern;

[[noreturn]] void fault(const std::string& what) {
  std::fprintf(stderr, "rle_fuzz: %s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Pattern pattern;
  try {
    // Sides of at most 200 cells, so that a header cannot ask for more cells than a
    // run of the fuzzer can check.
    pattern = morvane::batch::readRle(text, "f.rle", 200);
  } catch (const Failure& failure) {
    const std::string message = failure.what();
    if (failure.status() != morvane::batch::kDataError || message.rfind("f.rle:", 0) != 0) {
      fault("a refusal of status " + std::to_string(failure.status()) + ": " + message);
    }
    return 0;
  }
  std::set<std::pair<std::int32_t, std::int32_t>> cells(pattern.cells.begin(), pattern.cells.end());
  for (const auto& [column, row] : cells) {
    if (column < 0 || row < 0 || column >= pattern.width || row >= pattern.height) fault("a cell outside the pattern");
  }
  const std::string again = morvane::batch::writeRle(
      pattern.width, pattern.height,
      [&](std::int32_t column, std::int32_t row) { return cells.count({column, row}) != 0; }, "B3/S23", {});
  const Pattern back = morvane::batch::readRle(again, "again.rle", 200);
  if (back.width != pattern.width || back.height != pattern.height ||
      std::set<std::pair<std::int32_t, std::int32_t>>(back.cells.begin(), back.cells.end()) != cells) {
    fault("a pattern written and read again differs:\n" + again);
  }
  return 0;
}
