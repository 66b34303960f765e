#pragma once
// Where a host event goes: `updating` is for the splash window alone, every other event (such as
// `cyrano`) reaches every window.

#include <optional>
#include <string_view>

namespace varnel::bridge {

// The one window an event is meant for, or nothing when it goes to every window.
std::optional<std::string_view> onlyWindowFor(std::string_view event);

}  // namespace varnel::bridge
