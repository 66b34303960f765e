#pragma once
// Which window may call which command. Every window has one explicit allow-list; a command that
// is not on its window's list never runs, whoever registered it.

#include <optional>
#include <string_view>

#include "host/bridge/command_table.h"

namespace varnel::bridge {

inline constexpr std::string_view mainWindow = "main";
inline constexpr std::string_view splashWindow = "splash";

bool isAllowed(std::string_view window, std::string_view command);

// "Command not allowed: {command}" when the window may not call the command, else nothing.
std::optional<Refusal> refusalFor(std::string_view window, std::string_view command);

}  // namespace varnel::bridge
