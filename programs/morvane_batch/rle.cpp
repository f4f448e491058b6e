#include "rle.h"

#include <cstddef>
#include <limits>

#include "failure.h"

namespace morvane::batch {

namespace {

// A reading position in the text with its line and column (from 1, in bytes), and the
// message of a fault there.
class Reader {
 public:
  Reader(std::string_view text, const std::string& name) : text_(text), name_(name) {}

  bool atEnd() const { return at_ >= text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[at_]; }
  int line() const { return line_; }
  int column() const { return column_; }

  // Moves past the current character.
  void next() {
    if (atEnd()) return;
    if (text_[at_] == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
    ++at_;
  }
  // Moves past spaces and tabs (and a carriage return, so that CRLF lines read alike).
  void skipBlanks() {
    while (peek() == ' ' || peek() == '\t' || peek() == '\r') next();
  }
  // Moves past every kind of white space, line ends included.
  void skipSpace() {
    while (peek() == ' ' || peek() == '\t' || peek() == '\r' || peek() == '\n') next();
  }
  // Moves to the start of the next line.
  void skipLine() {
    while (!atEnd() && peek() != '\n') next();
    next();
  }
  // The rest of the current line, without its line end; moves past it.
  std::string_view restOfLine() {
    const std::size_t from = at_;
    while (!atEnd() && peek() != '\n') next();
    std::string_view rest = text_.substr(from, at_ - from);
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ' || rest.back() == '\t')) {
      rest.remove_suffix(1);
    }
    return rest;
  }

  // A fault here: "NAME:LINE:COLUMN: expected WHAT, found <the character here>".
  [[noreturn]] void expected(const std::string& what) const {
    fail("expected " + what + ", found " + found());
  }
  // A fault here, with its own words.
  [[noreturn]] void fail(const std::string& message) const { failAt(line_, column_, message); }
  // A fault at the given line and column.
  [[noreturn]] void failAt(int line, int column, const std::string& message) const {
    throw Failure(kDataError, name_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message);
  }

 private:
  // The current character as a message shows it.
  std::string found() const {
    if (atEnd()) return "the end of the file";
    const char c = peek();
    if (c == '\n' || c == '\r') return "the end of the line";
    if (c < ' ' || c > '~') {
      static const char kHex[] = "0123456789abcdef";
      const auto byte = static_cast<unsigned char>(c);
      return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 15];
    }
    return std::string("'") + c + "'";
  }

  std::string_view text_;
  const std::string& name_;
  std::size_t at_ = 0;
  int line_ = 1;
  int column_ = 1;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A decimal number of at most `limit`; `what` names it in messages, which point at its start.
std::int64_t number(Reader& in, std::int64_t limit, const std::string& what) {
  if (!isDigit(in.peek())) in.expected(what);
  const int line = in.line(), column = in.column();
  std::int64_t value = 0;
  while (isDigit(in.peek())) {
    value = value * 10 + (in.peek() - '0');
    if (value > limit) in.failAt(line, column, what + " above " + std::to_string(limit));
    in.next();
  }
  return value;
}

// Expects the character `c` (after blanks); moves past it and the blanks after it.
void expect(Reader& in, char c, const std::string& what) {
  in.skipBlanks();
  if (in.peek() != c) in.expected(what);
  in.next();
  in.skipBlanks();
}

// The header line "x = W, y = H[, rule = R]".
void readHeader(Reader& in, Pattern& pattern, std::int32_t maxSide) {
  const std::string side = "a side of the pattern";
  expect(in, 'x', "the header line 'x = <columns>, y = <rows>' or a # comment line");
  expect(in, '=', "'=' after x");
  pattern.width = static_cast<std::int32_t>(number(in, maxSide, side));
  expect(in, ',', "',' after the width");
  expect(in, 'y', "'y' after the width");
  expect(in, '=', "'=' after y");
  pattern.height = static_cast<std::int32_t>(number(in, maxSide, side));
  in.skipBlanks();
  if (in.peek() == ',') {
    in.next();
    in.skipBlanks();
    for (const char c : std::string_view("rule")) {
      if (in.peek() != c) in.expected("'rule = ...' after the sides");
      in.next();
    }
    expect(in, '=', "'=' after rule");
    pattern.ruleLine = in.line();
    pattern.ruleColumn = in.column();
    pattern.rule = std::string(in.restOfLine());
    if (pattern.rule.empty()) in.expected("the rule after 'rule ='");
  }
  in.skipBlanks();
  if (!in.atEnd() && in.peek() != '\n') in.expected("the end of the header line");
  in.next();
}

}  // namespace

Pattern readRle(std::string_view text, const std::string& name, std::int32_t maxSide) {
  Reader in(text, name);
  Pattern pattern;
  // Comment lines and blank lines before the header.
  for (;;) {
    in.skipBlanks();
    if (in.peek() == '#') {
      in.skipLine();
    } else if (in.peek() == '\n') {
      in.next();
    } else {
      break;
    }
  }
  readHeader(in, pattern, maxSide);
  // The cells: runs of b, o, $ until ! or the end of the text.
  std::int64_t column = 0, row = 0;
  for (;;) {
    in.skipSpace();
    if (in.atEnd() || in.peek() == '!') break;
    // Faults of a run are told at its start.
    const int line = in.line(), start = in.column();
    std::int64_t count = 1;
    const bool counted = isDigit(in.peek());
    if (counted) {
      count = number(in, std::numeric_limits<std::int32_t>::max(), "a run count");
      if (count == 0) in.failAt(line, start, "a run count of 0");
    }
    const char tag = in.peek();
    if (tag == 'b' || tag == '.' || tag == 'o' || tag == 'A') {
      if (column + count > pattern.width) {
        in.failAt(line, start, "a run of " + std::to_string(count) + " cells from column " + std::to_string(column + 1) +
                " passes the width x = " + std::to_string(pattern.width));
      }
      if (row >= pattern.height) {
        in.failAt(line, start, "a cell in row " + std::to_string(row + 1) + " below the height y = " +
                std::to_string(pattern.height));
      }
      if (tag == 'o' || tag == 'A') {
        for (std::int64_t i = 0; i < count; ++i) {
          pattern.cells.emplace_back(static_cast<std::int32_t>(column + i), static_cast<std::int32_t>(row));
        }
      }
      column += count;
    } else if (tag == '$') {
      if (row + count > pattern.height) {
        in.failAt(line, start, "the end of row " + std::to_string(row + count) + " below the height y = " +
                std::to_string(pattern.height));
      }
      row += count;
      column = 0;
    } else if ((tag >= 'B' && tag <= 'X') || (tag >= 'p' && tag <= 'y')) {
      in.fail(std::string("the multi-state cell letter '") + tag +
              "': this world has only dead cells (b or .) and live ones (o or A)");
    } else if (counted) {
      in.expected("b, o or $ after the run count");
    } else {
      in.expected("a run count, b, o, $ or !");
    }
    in.next();
  }
  return pattern;
}

std::string writeRle(std::int32_t width, std::int32_t height,
                     const std::function<bool(std::int32_t, std::int32_t)>& live,
                     const std::string& rule, const std::vector<std::string>& comments) {
  std::string out;
  for (const std::string& comment : comments) out += "#C " + comment + "\n";
  out += "x = " + std::to_string(width) + ", y = " + std::to_string(height);
  if (!rule.empty()) out += ", rule = " + rule;
  out += "\n";
  std::string line;
  // Appends one run of `count` `tag`s, starting a new line where it would pass 70 characters.
  const auto put = [&](std::int64_t count, char tag) {
    const std::string item = (count > 1 ? std::to_string(count) : "") + tag;
    if (line.size() + item.size() > 70) {
      out += line + "\n";
      line.clear();
    }
    line += item;
  };
  // Row ends are written only before a row with live cells, so that empty rows at the
  // end and dead cells at the end of a row take no room.
  std::int64_t rowEnds = 0;
  for (std::int32_t row = 0; row < height; ++row) {
    std::int32_t lastLive = -1;
    for (std::int32_t column = 0; column < width; ++column) {
      if (live(column, row)) lastLive = column;
    }
    if (lastLive < 0) {
      ++rowEnds;
      continue;
    }
    if (rowEnds > 0) put(rowEnds, '$');
    for (std::int32_t column = 0; column <= lastLive;) {
      const bool state = live(column, row);
      std::int32_t end = column + 1;
      while (end <= lastLive && live(end, row) == state) ++end;
      put(end - column, state ? 'o' : 'b');
      column = end;
    }
    rowEnds = 1;
  }
  put(1, '!');
  out += line + "\n";
  return out;
}

}  // namespace morvane::batch
