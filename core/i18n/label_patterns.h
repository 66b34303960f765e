#pragma once
// The shapes of fixed English texts that carry a number or a name (Under 17, Pool 3, Table of 64),
// matched when no catalogue message has the text itself.

#include <optional>
#include <string_view>
#include <variant>

namespace varnel::i18n {

struct UnderAge { std::string_view age; };
struct VeteranGroup { std::string_view group; };
struct TeamOf { std::string_view category; };
struct PoolNumber { std::string_view number; };
struct RoundPool { std::string_view round, pool; };
struct TableOf { std::string_view count; };

using LabelPattern = std::variant<UnderAge, VeteranGroup, TeamOf, PoolNumber, RoundPool, TableOf>;

// The first pattern that matches the whole text, in the order above; the parts view the text.
std::optional<LabelPattern> matchLabelPattern(std::string_view text);

}  // namespace varnel::i18n
