#pragma once
// Piste lists as typed in a pistes box ("1-8, Final") and as shown in one.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/service/problem.h"

namespace varnel::service {

inline constexpr std::size_t longestPisteName = 40;
inline constexpr std::size_t mostPistes = 100;

// Splits at commas and line breaks; "3-6" or "3–6" (up to three digits each, second not smaller,
// fewer than 100 apart) stands for 3, 4, 5, 6; other parts are trimmed names. Empty names and
// names over 40 characters are dropped, so is a name met before (trimmed, ignoring case), and
// only the first 100 are kept.
//   parsePistes("1-4, A, a, 7–5") == {"1", "2", "3", "4", "A", "7–5"}
std::vector<std::string> parsePistes(std::string_view text);

// Why `typed`, added to a pistes box that already holds `listed`, would not give the pistes it
// seems to ask for, where parsePistes would quietly read something else: a range with its
// numbers backwards, from 0, past 999 or wider than a range reads; a name over 40 characters;
// more than 100 pistes in all. Nothing when it reads as typed. Only `typed` is judged, so a list
// saved before these checks never stops an Add.
//   pistesProblem("9-2000", "1-8")->key == problems::pisteRange
std::optional<Problem> pistesProblem(std::string_view typed, std::string_view listed = {});

// Runs of three or more consecutive plain numbers are written as a range, the rest as they are,
// all joined with ", ". A range is only written where parsePistes reads it back as the same
// names, so formatting and parsing again never changes a list.
//   formatPistes({"1", "2", "3", "5", "6", "A"}) == "1-3, 5, 6, A"
std::string formatPistes(std::span<const std::string> pistes);

}  // namespace varnel::service
