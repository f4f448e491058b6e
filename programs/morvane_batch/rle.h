// Patterns in the run-length encoded format (RLE) that Life programs exchange:
//   #C comment lines
//   x = 3, y = 3, rule = B3/S23:T199,199
//   bo$2bo$3o!
// b (or .) is a dead cell, o (or A, state 1 of the multi-state letters) a live one, $ ends
// a row, ! ends the pattern; a number before any of them repeats it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvane::batch {

// A pattern as a file gives it.
struct Pattern {
  std::int32_t width = 0;   // x of the header: columns
  std::int32_t height = 0;  // y of the header: rows
  std::vector<std::pair<std::int32_t, std::int32_t>> cells;  // live cells (column, row), from 0
  std::string rule;         // the header's rule field as written ("" when it has none)
  int ruleLine = 0;         // where that field begins, for messages
  int ruleColumn = 0;
};

// Reads RLE `text`, whose sides may be at most `maxSide` cells. A malformed text throws
// Failure(kDataError) with the message "NAME:LINE:COLUMN: expected ..., found ...".
// A pattern without its final ! ends at the end of the text; what follows ! is not read.
Pattern readRle(std::string_view text, const std::string& name, std::int32_t maxSide);

// The RLE text of a width by height pattern whose cell (column, row) is live where
// `live` says so, with `comments` as #C lines and `rule` in the header (none when "");
// rows of at most 70 characters.
std::string writeRle(std::int32_t width, std::int32_t height,
                     const std::function<bool(std::int32_t, std::int32_t)>& live,
                     const std::string& rule, const std::vector<std::string>& comments);

}  // namespace morvane::batch
