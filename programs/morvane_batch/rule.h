// Rules as users write them: B/S notation ("B3/S23") or the status panel's nine digits
// ("002100000", one per neighbour count 0..8: 0 dead next, 1 alive next, 2 unchanged).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvane::batch {

// The engine's rule table, by live-neighbour count 0..8.
using RuleTable = std::array<std::int16_t, 9>;

// The rule `text` in either notation; nothing, with `why` set to the reason, when it is
// none or one the table cannot express. B/S: "B" and "S" in either case and either
// order, separated by "/", each followed by distinct digits 0..8.
std::optional<RuleTable> parseRule(std::string_view text, std::string& why);

// The table in B/S notation: born where the entry is 1, surviving where it is 1 or 2.
std::string ruleName(const RuleTable& table);

// The table as the panel shows it: its nine digits.
std::string ruleDigits(const RuleTable& table);

}  // namespace morvane::batch
