#pragma once
// Piste lists as typed in a pistes box ("1-8, Final") and as shown in one.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::service {

inline constexpr std::size_t longestPisteName = 40;
inline constexpr std::size_t mostPistes = 100;

// Splits at commas and line breaks; "3-6" or "3–6" (up to three digits each, second not smaller,
// fewer than 100 apart) stands for 3, 4, 5, 6; other parts are trimmed names. Empty names and
// names over 40 characters are dropped, so is a name met before (trimmed, ignoring case), and
// only the first 100 are kept.
//   parsePistes("1-4, A, a, 7–5") == {"1", "2", "3", "4", "A", "7–5"}
std::vector<std::string> parsePistes(std::string_view text);

// Runs of three or more consecutive plain numbers are written as a range, the rest as they are,
// all joined with ", ". A range is only written where parsePistes reads it back as the same
// names, so formatting and parsing again never changes a list.
//   formatPistes({"1", "2", "3", "5", "6", "A"}) == "1-3, 5, 6, A"
std::string formatPistes(std::span<const std::string> pistes);

}  // namespace varnel::service
