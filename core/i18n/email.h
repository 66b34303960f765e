#pragma once
// A gentle check for mistyped mail domains when someone is invited by e-mail.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace varnel::i18n {

// In the pages' order (web/src/lib/i18n/email.ts): the first close domain is the suggestion.
inline constexpr std::array<std::string_view, 14> commonDomains{
    "gmail.com",   "googlemail.com", "yahoo.com",      "yahoo.co.uk", "hotmail.com", "hotmail.co.uk", "outlook.com",
    "live.com",    "live.co.uk",     "icloud.com",     "btinternet.com", "sky.com",  "mail.com",      "example.com"};

// suggestEmail("ann@gmial.com") == "ann@gmail.com"; nothing when the domain is a common one, or
// no common one is a single slip away.
std::optional<std::string> suggestEmail(std::string_view address);

}  // namespace varnel::i18n
