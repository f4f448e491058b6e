/*
 * Turns rule text in either notation into the engine's nine-entry table, and turns a table back
 * into each notation. parseRule tries the nine-digit form first. Otherwise it splits B/S text at
 * its one slash, lets counts turn each half into a bitmask of neighbour counts, and merges the two
 * masks entry by entry. ruleName undoes that merge, so B3/S23 gives 002100000 and back again.
 */
#include "rule.h"

#include <cctype>

namespace morvane::batch {

namespace {

// The neighbour counts of one half of a B/S rule ("B36" or "S23"), as bits 0..8; nothing,
// with `why` set, when a character is no digit 0..8 or a digit comes twice.
std::optional<unsigned> counts(std::string_view half, std::string& why) {
  unsigned bits = 0;
  // substr(1) skips the half's letter, which parseRule has checked before calling; a half with no
  // digits, as in "B/S23", gives no counts and no error.
  for (char c : half.substr(1)) {
    if (c < '0' || c > '8') {
      why = std::string("'") + c + "' where a neighbour count 0..8 was expected";
      return std::nullopt;
    }
    // Count 3 sets bit 3, 0b1000; a second 3 finds that bit already set.
    const unsigned bit = 1u << (c - '0');
    if ((bits & bit) != 0) {
      why = std::string("the count ") + c + " comes twice";
      return std::nullopt;
    }
    bits |= bit;
  }
  return bits;
}

}  // namespace

std::optional<RuleTable> parseRule(std::string_view text, std::string& why) {
  RuleTable table{};
  // The panel's nine digits.
  if (text.size() == 9 && std::isdigit(static_cast<unsigned char>(text[0]))) {
    for (int n = 0; n <= 8; ++n) {
      const char c = text[static_cast<std::size_t>(n)];
      if (c < '0' || c > '2') {
        why = "entry " + std::to_string(n) + " is '" + c +
              "': each of the nine entries is 0 (dead next), 1 (alive next) or 2 (unchanged)";
        return std::nullopt;
      }
      table[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(c - '0');
    }
    return table;
  }
  const std::size_t slash = text.find('/');
  if (slash == std::string_view::npos || text.find('/', slash + 1) != std::string_view::npos) {
    why = "neither B/S notation (such as B3/S23) nor nine digits 0..2 (such as 002100000)";
    return std::nullopt;
  }
  std::string_view birth = text.substr(0, slash), survival = text.substr(slash + 1);
  const auto letter = [](std::string_view half) {
    return half.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(half[0])));
  };
  // "S23/B3" is accepted by swapping its halves before the letter check.
  if (letter(birth) == 'S' && letter(survival) == 'B') std::swap(birth, survival);
  if (letter(birth) != 'B' || letter(survival) != 'S') {
    why = "B/S notation has a part beginning with B and one beginning with S, such as B3/S23";
    return std::nullopt;
  }
  const std::optional<unsigned> born = counts(birth, why);
  if (!born) return std::nullopt;
  const std::optional<unsigned> survives = counts(survival, why);
  if (!survives) return std::nullopt;
  // For B3/S23, count 2 survives only and gives 2 (unchanged), count 3 is both and gives 1, and
  // every other count gives 0. Birth without survival, as at 3 in B3/S2, has no entry and is
  // refused.
  for (int n = 0; n <= 8; ++n) {
    const bool b = (*born >> n & 1) != 0, s = (*survives >> n & 1) != 0;
    if (b && !s) {
      const std::string count = std::to_string(n);
      why = "birth on " + count + " without survival on " + count +
            " makes a cell with " + count +
            " live neighbours change state every generation, which the rule table (dead, "
            "alive or unchanged next, by neighbour count) cannot express";
      return std::nullopt;
    }
    table[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(b ? 1 : s ? 2 : 0);
  }
  return table;
}

std::string ruleName(const RuleTable& table) {
  std::string born = "B", survives = "/S";
  for (int n = 0; n <= 8; ++n) {
    const std::int16_t entry = table[static_cast<std::size_t>(n)];
    if (entry == 1) born += static_cast<char>('0' + n);
    // An entry of 1 lists its count in both halves, so 1 at count 3 and 2 at count 2 give B3/S23.
    if (entry == 1 || entry == 2) survives += static_cast<char>('0' + n);
  }
  return born + survives;
}

std::string ruleDigits(const RuleTable& table) {
  std::string digits;
  for (std::int16_t entry : table) digits += std::to_string(entry);
  return digits;
}

}  // namespace morvane::batch
