#pragma once
// Nations are stored by their IOC code; flags come from the ISO 3166-1 code of the same country.
// The table is i18n/nations.json, shared with the pages and compiled in.

#include <span>
#include <string>
#include <string_view>

namespace varnel::i18n {

struct Nation {
  std::string ioc;
  std::string iso;
};

// Every nation in table order.
std::span<const Nation> nations();

// flagOf(" gbr") == "🇬🇧" (two regional indicator symbols); empty for a code not in the table.
std::string flagOf(std::string_view code);

// iocFromIso("de") == "GER"; empty when no nation has that ISO code.
std::string iocFromIso(std::string_view iso);

}  // namespace varnel::i18n
