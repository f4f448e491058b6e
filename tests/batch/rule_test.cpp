// Rules in B/S notation and as the panel's nine digits, and those the table cannot express.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "rule.h"

namespace morvane::batch {
namespace {

// A case is a text and either the nine digits it reads as or the exact reason it is refused.
struct Case {
  const char* text;
  const char* table;  // the nine digits read, or null when refused
  const char* why;    // the reason given when refused
};

// The parts may come in either order and in either case. Nine digits are read as the table itself
// once each digit is checked to be 0 to 2.
const Case kCases[] = {
    {"B3/S23", "002100000", nullptr},
    {"b3/s23", "002100000", nullptr},
    {"S23/B3", "002100000", nullptr},
    {"B3678/S34678", "000120111", nullptr},  // Day & Night: every birth count also survives
    {"B/S", "000000000", nullptr},
    {"B012345678/S012345678", "111111111", nullptr},
    {"002100000", "002100000", nullptr},
    {"222222222", "222222222", nullptr},
    {"B36/S23", nullptr,
     "birth on 6 without survival on 6 makes a cell with 6 live neighbours change state every generation, which "
     "the rule table (dead, alive or unchanged next, by neighbour count) cannot express"},
    {"B2/S", nullptr,
     "birth on 2 without survival on 2 makes a cell with 2 live neighbours change state every generation, which "
     "the rule table (dead, alive or unchanged next, by neighbour count) cannot express"},
    {"003100000", nullptr, "entry 2 is '3': each of the nine entries is 0 (dead next), 1 (alive next) or 2 (unchanged)"},
    {"B9/S23", nullptr, "'9' where a neighbour count 0..8 was expected"},
    {"B33/S23", nullptr, "the count 3 comes twice"},
    {"B3S23", nullptr, "neither B/S notation (such as B3/S23) nor nine digits 0..2 (such as 002100000)"},
    {"23/3", nullptr, "B/S notation has a part beginning with B and one beginning with S, such as B3/S23"},
    {"B3/S23/B3", nullptr, "neither B/S notation (such as B3/S23) nor nine digits 0..2 (such as 002100000)"},
    {"Life", nullptr, "neither B/S notation (such as B3/S23) nor nine digits 0..2 (such as 002100000)"},
    {"", nullptr, "neither B/S notation (such as B3/S23) nor nine digits 0..2 (such as 002100000)"},
};

TEST(Rules, EachTextOfTheTableIsReadOrRefusedSayingWhy) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    std::string why;
    // On refusal the result is empty and `why` holds the reason.
    const std::optional<RuleTable> table = parseRule(c.text, why);
    if (c.table != nullptr) {
      ASSERT_TRUE(table.has_value()) << why;
      EXPECT_EQ(ruleDigits(*table), c.table);
    } else {
      EXPECT_FALSE(table.has_value());
      EXPECT_EQ(why, c.why);
    }
  }
}

// Every table of entries 0..2 is named in B/S notation that reads back to it.
TEST(Rules, EveryTableIsNamedInBsNotationThatReadsBackToIt) {
  // 19683 is 3 to the 9th, the number of all tables with nine entries of 0 to 2.
  for (int code = 0; code < 19683; ++code) {
    RuleTable table{};
    // Entry n is the n-th base-3 digit of code, counting from the lowest. For example, code 5 is
    // 12 in base 3, giving entry 0 = 2, entry 1 = 1, and 0 for the rest.
    for (int n = 0, rest = code; n <= 8; ++n, rest /= 3) table[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(rest % 3);
    std::string why;
    const std::optional<RuleTable> back = parseRule(ruleName(table), why);
    ASSERT_TRUE(back.has_value()) << ruleName(table) << ": " << why;
    ASSERT_EQ(*back, table) << ruleName(table);
  }
  // Survival 2 at counts 2 and 3 with birth at 3 is named B3/S23.
  EXPECT_EQ(ruleName({0, 0, 2, 1, 0, 0, 0, 0, 0}), "B3/S23");
}

}  // namespace
}  // namespace morvane::batch
