#pragma once
// Opening an address in the system's own program (browser, mail, phone). Only web, mail and
// phone addresses leave the program: a page must not be able to start arbitrary handlers
// (file:, custom schemes) on the organiser's computer.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "host/bridge/command_table.h"

namespace varnel::bridge {

// True for addresses starting "http:", "https:", "mailto:" or "tel:" (scheme in any case).
bool isOpenableAddress(std::string_view address);

// Hands an address to the system; the failure's text, or nothing when it was handed over.
using SystemOpener = std::function<std::optional<std::string>(const std::string& address)>;

// Adds `app_open_url {url}`: answers null once the address was handed over; refuses other
// schemes with "Only web, mail and phone addresses can be opened" without calling the opener.
void addOpenUrlCommand(CommandTable& commands, SystemOpener opener);

}  // namespace varnel::bridge
