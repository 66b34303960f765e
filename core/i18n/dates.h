#pragma once
// Days are ISO dates (YYYY-MM-DD); the pages format them, the host only checks them.

#include <string_view>

namespace varnel::i18n {

// True for YYYY-MM-DD naming a day of the proleptic Gregorian calendar: "2024-02-29" but not
// "2026-02-29", "2026-3-14" or "2026-03-14T00:00".
bool isIsoDate(std::string_view text);

}  // namespace varnel::i18n
