#pragma once
// A call from a page: which command, with which arguments, from which window. Both transports
// (the window's web view and serve mode) read calls here and pass them through the same gate.

#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "host/bridge/command_table.h"
#include "host/bridge/dispatcher.h"

namespace varnel::bridge {

struct PageCall {
  std::string command;
  nlohmann::json args;  // always an object
};

// The web view's message: one JSON text {"cmd": name, "args": {...}}; missing args are {}.
// Anything else, a message nested too deeply included, is refused with a plain text, so a
// malformed message still gets an answer.
std::variant<PageCall, Refusal> readPageMessage(std::string_view text);

// Serve mode's body: the JSON arguments alone; an empty body means {}. A body that is not one JSON
// object, or nests deeper than outside JSON may, is refused with a plain text.
std::variant<nlohmann::json, Refusal> readArguments(std::string_view body);

// Checks the window's permissions and, only when allowed, posts the command to the domain thread.
// A refused command runs nothing: its completion is called at once on the caller's thread.
void submitPageCall(Dispatcher& dispatcher, std::string_view window, PageCall call, Dispatcher::Completion done);

}  // namespace varnel::bridge
