// The RLE reader on a table of texts, each with its exact outcome, and the writer read
// back: any world written comes back cell for cell.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "failure.h"
#include "rle.h"

namespace morvane::batch {
namespace {

using Cells = std::vector<std::pair<std::int32_t, std::int32_t>>;

// A case that reads checks the sides, cells and rule, with its error left empty. A refused case
// checks only the error, which is the full message with "in.rle:line:column" in front.
struct Case {
  const char* what;
  std::string text;
  // Read: the sides, the live cells (column, row) and the rule field; or refused: the message.
  std::int32_t width = 0, height = 0;
  // Cells are in reading order, row by row and left to right within a row. The reader test
  // compares them as a sequence, so this order matters there.
  Cells cells;
  std::string rule;
  std::string error;
};

// "bo$2bo$3o!" reads as follows. In row 0, one dead cell is followed by a live one at column 1. In
// row 1, two dead cells are followed by a live one at column 2. In row 2, three live cells fill
// columns 0 to 2.
const Cells kGlider = {{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};

// The rule field is kept exactly as written, with its case and its grid suffix. Positions are
// 1-based. For example, "o2!" is refused at column 3, where the '!' follows the count. 99999999999
// is refused at column 1, where its count begins, because it is over 2147483647.
const std::vector<Case> kCases = {
    {"plain", "x = 3, y = 3\nbo$2bo$3o!\n", 3, 3, kGlider, "", ""},
    {"comments and a rule", "#N Glider\n#C a comment\n\nx = 3, y = 3, rule = B3/S23\nbo$2bo$3o!\n", 3, 3, kGlider,
     "B3/S23", ""},
    {"no spaces, rule with its grid", "x=3,y=3,rule=b3/s23:T10,10\nbo$2bo$3o!", 3, 3, kGlider, "b3/s23:T10,10", ""},
    {"CR LF lines", "#C dos\r\nx = 3, y = 3\r\nbo$2bo$\r\n3o!\r\n", 3, 3, kGlider, "", ""},
    {"wrapped anywhere between runs", "x = 3, y = 3\nb\no\n$\n2b o$\n3o\n!", 3, 3, kGlider, "", ""},
    {"run counts on cells and row ends", "x = 12, y = 4\n12o3$10b2o!", 12, 4,
     {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}, {10, 0}, {11, 0}, {10, 3}, {11, 3}}, "", ""},
    {"no final !: the pattern ends with the text", "x = 2, y = 1\n2o", 2, 1, {{0, 0}, {1, 0}}, "", ""},
    {"what follows ! is not read", "x = 1, y = 1\no! whatever ? follows\n$$$", 1, 1, {{0, 0}}, "", ""},
    {"multi-state letters for states 0 and 1", "x = 3, y = 1\n.A.!", 3, 1, {{1, 0}}, "", ""},
    {"an empty pattern", "x = 0, y = 0\n!", 0, 0, {}, "", ""},
    {"a last row end", "x = 1, y = 2\no$o$!", 1, 2, {{0, 0}, {0, 1}}, "", ""},
    {"no header", "bo$2bo$3o!", 0, 0, {}, "",
     "in.rle:1:1: expected the header line 'x = <columns>, y = <rows>' or a # comment line, found 'b'"},
    {"an empty file", "", 0, 0, {}, "",
     "in.rle:1:1: expected the header line 'x = <columns>, y = <rows>' or a # comment line, found the end of the file"},
    {"a header without y", "x = 3\nbo!", 0, 0, {}, "", "in.rle:1:6: expected ',' after the width, found the end of the line"},
    {"a negative side", "x = -3, y = 3\n", 0, 0, {}, "", "in.rle:1:5: expected a side of the pattern, found '-'"},
    {"a side too large", "x = 1001, y = 1\no!", 0, 0, {}, "", "in.rle:1:5: a side of the pattern above 1000"},
    {"an unknown header field", "x = 1, y = 1, z = 1\no!", 0, 0, {}, "",
     "in.rle:1:15: expected 'rule = ...' after the sides, found 'z'"},
    {"an empty rule", "x = 1, y = 1, rule =  \no!", 0, 0, {}, "",
     "in.rle:1:23: expected the rule after 'rule =', found the end of the line"},
    {"a run count of 0", "x = 3, y = 1\n0o!", 0, 0, {}, "", "in.rle:2:1: a run count of 0"},
    {"a count parted from its cell", "x = 3, y = 1\n2 o!", 0, 0, {}, "",
     "in.rle:2:2: expected b, o or $ after the run count, found ' '"},
    {"a count before !", "x = 3, y = 1\no2!", 0, 0, {}, "", "in.rle:2:3: expected b, o or $ after the run count, found '!'"},
    {"a count too large", "x = 3, y = 1\n99999999999o!", 0, 0, {}, "", "in.rle:2:1: a run count above 2147483647"},
    {"a run past the width", "x = 2, y = 1\nbo$3o!", 0, 0, {}, "",
     "in.rle:2:4: a run of 3 cells from column 1 passes the width x = 2"},
    {"a cell below the height", "x = 1, y = 1\no$o!", 0, 0, {}, "", "in.rle:2:3: a cell in row 2 below the height y = 1"},
    {"row ends below the height", "x = 1, y = 2\no3$!", 0, 0, {}, "", "in.rle:2:2: the end of row 3 below the height y = 2"},
    {"the letter of state 2", "x = 3, y = 1\nABA!", 0, 0, {}, "",
     "in.rle:2:2: the multi-state cell letter 'B': this world has only dead cells (b or .) and live ones (o or A)"},
    {"a multi-state prefix", "x = 3, y = 1\npA!", 0, 0, {}, "",
     "in.rle:2:1: the multi-state cell letter 'p': this world has only dead cells (b or .) and live ones (o or A)"},
    {"an unknown character", "x = 3, y = 1\nbz!", 0, 0, {}, "", "in.rle:2:2: expected a run count, b, o, $ or !, found 'z'"},
    {"a control byte", "x = 3, y = 1\n\x01", 0, 0, {}, "", "in.rle:2:1: expected a run count, b, o, $ or !, found byte 0x01"},
    {"a comment after the header", "x = 3, y = 1\n#C late\no!", 0, 0, {}, "",
     "in.rle:2:1: expected a run count, b, o, $ or !, found '#'"},
};

TEST(RleReader, EachTextOfTheTableHasItsOutcome) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    try {
      // The file name given is the one that appears in messages. The side limit of 1000 is what
      // refuses the case with x = 1001.
      const Pattern pattern = readRle(c.text, "in.rle", 1000);
      // A case with an error that got read instead fails here.
      EXPECT_EQ(c.error, "") << "read, not refused";
      EXPECT_EQ(pattern.width, c.width);
      EXPECT_EQ(pattern.height, c.height);
      EXPECT_EQ(pattern.cells, c.cells);
      EXPECT_EQ(pattern.rule, c.rule);
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.what(), c.error);
      // Every refusal of the reader carries the data-error status.
      EXPECT_EQ(failure.status(), kDataError);
    }
  }
}

TEST(RleReader, TheRuleFieldIsFoundWhereItStands) {
  const Pattern pattern = readRle("#C one\nx = 1, y = 1, rule =   B3/S23:P1,1\no!", "in.rle", 1000);
  EXPECT_EQ(pattern.rule, "B3/S23:P1,1");
  EXPECT_EQ(pattern.ruleLine, 2);
  EXPECT_EQ(pattern.ruleColumn, 24);
}

// Worlds of every shape (blank rows and columns at the edges, full rows, rows longer than a
// line) written and read back.
TEST(RleWriter, AnyWorldWrittenIsReadBackCellForCell) {
  // A fixed seed gives the same 300 worlds on every run.
  std::mt19937 random(5);
  for (int i = 0; i < 300; ++i) {
    // Sides start at 0, so empty worlds and worlds of one row or one column are among those
    // written.
    const int width = std::uniform_int_distribution<int>(0, 90)(random);
    const int height = std::uniform_int_distribution<int>(0, 90)(random);
    const double density = std::uniform_real_distribution<double>(0, 1)(random);
    std::set<std::pair<std::int32_t, std::int32_t>> live;
    std::bernoulli_distribution alive(density);
    for (int row = 0; row < height; ++row) {
      // In every third world, every seventh row is blank, starting with row 0, so blank top edges
      // and blank rows inside are both written.
      const bool blankRow = i % 3 == 0 && row % 7 == 0;
      for (int column = 0; column < width; ++column) {
        if (!blankRow && alive(random)) live.insert({column, row});
      }
    }
    // The writer asks the predicate about each cell by column and row. It also gets the rule field
    // and comment lines.
    const std::string text = writeRle(
        width, height, [&](std::int32_t c, std::int32_t r) { return live.count({c, r}) != 0; }, "B3/S23:T90,90",
        {"generation 7", "of a test"});
    SCOPED_TRACE(text);
    const Pattern back = readRle(text, "written", 1000);
    EXPECT_EQ(back.width, width);
    EXPECT_EQ(back.height, height);
    EXPECT_EQ(back.rule, "B3/S23:T90,90");
    // Comparing as sets checks every live cell and nothing else, whatever order the cells are read
    // back in.
    EXPECT_EQ(std::set(back.cells.begin(), back.cells.end()), live);
    // Each line, without its newline, must be at most 70 bytes. The loop stops once it passes the
    // final newline, which the writer puts at the end.
    for (std::size_t at = 0, end; at < text.size(); at = end + 1) {
      end = text.find('\n', at);
      ASSERT_LE(end - at, 70u);
    }
  }
}

TEST(RleWriter, WritesTheShortestRunsAndTheHeader) {
  const Cells glider = kGlider;
  const auto live = [&](std::int32_t c, std::int32_t r) {
    for (const auto& cell : glider) {
      // A cell is live when moving it back by 2 columns and 3 rows gives a glider cell.
      if (cell == std::pair{c - 2, r - 3}) return true;
    }
    return false;
  };
  // The three blank top rows become "3$" and each row's leading dead cells become a count before
  // "b". Dead cells after the last live one, and blank rows after the last live row, are not
  // written.
  EXPECT_EQ(writeRle(8, 9, live, "B3/S23:P8,9", {"a glider"}),
            "#C a glider\nx = 8, y = 9, rule = B3/S23:P8,9\n3$3bo$4bo$2b3o!\n");
  // With no live cell, no rule and no comments, only the header and "!" are written.
  EXPECT_EQ(writeRle(4, 4, [](std::int32_t, std::int32_t) { return false; }, "", {}), "x = 4, y = 4\n!\n");
}

}  // namespace
}  // namespace morvane::batch
