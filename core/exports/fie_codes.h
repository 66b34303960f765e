#pragma once
// The short codes of FIE XML result files: season, date, weapon, gender and category letters.

#include <optional>
#include <string>
#include <string_view>

namespace varnel::exports {

// The season a competition starting on `isoDate` belongs to: from September on, "2025/2026" for
// 2025; before, "2024/2025". Nothing for a text that is not a date.
std::optional<std::string> seasonOf(std::string_view isoDate);

// "13.09.2025" for 2025-09-13; nothing for a text that is not a date.
std::optional<std::string> dottedDate(std::string_view isoDate);

// "F", "E", "S" for foil, epee, sabre; empty for anything else.
std::string weaponLetter(std::string_view weapon);
// "M", "F", "X" for men, women, mixed; empty for anything else.
std::string genderLetter(std::string_view gender);
// "S", "J", "C", "V" for Senior, Junior, Cadet, Veteran; any other category as it is.
std::string categoryCode(std::string_view category);

// A referee typed as an e-mail address (a referee account invited by mail) names nobody on paper
// and is left out of every export: one word with text on both sides of an `@`.
bool isEmailAddress(std::string_view text);

}  // namespace varnel::exports
