#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace varnel::shell {

// The script that hands a host event to a page: a `varnel-host-event` CustomEvent on the window
// with `detail` {event, payload}. The payload is written as ASCII-only JSON, so line separators
// and other characters a script treats specially cannot break out of it.
std::string eventScript(std::string_view event, const nlohmann::ordered_json& payload);

}  // namespace varnel::shell
