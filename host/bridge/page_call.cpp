#include "host/bridge/page_call.h"

#include <utility>

#include "core/json/bounded_json.h"
#include "host/bridge/permissions.h"

namespace varnel::bridge {

std::variant<PageCall, Refusal> readPageMessage(std::string_view text) {
  const auto read = bounded::read(text);
  if (read.tooDeep) return Refusal{std::string(bounded::tooDeepText)};
  const auto& message = read.value;
  if (!message.is_object()) return Refusal{"The bridge message is not a JSON object"};
  const auto command = message.find("cmd");
  if (command == message.end() || !command->is_string()) return Refusal{"The bridge message names no command"};
  const auto args = message.find("args");
  if (args == message.end() || args->is_null()) return PageCall{command->get<std::string>(), nlohmann::json::object()};
  if (!args->is_object()) return Refusal{"The arguments of a command must be one JSON object"};
  return PageCall{command->get<std::string>(), *args};
}

std::variant<nlohmann::json, Refusal> readArguments(std::string_view body) {
  if (body.find_first_not_of(" \t\r\n") == std::string_view::npos) return nlohmann::json::object();
  auto read = bounded::read(body);
  if (read.tooDeep) return Refusal{std::string(bounded::tooDeepText)};
  if (!read.value.is_object()) return Refusal{"The body must be one JSON object"};
  return std::move(read.value);
}

void submitPageCall(Dispatcher& dispatcher, std::string_view window, PageCall call, Dispatcher::Completion done) {
  if (auto refusal = refusalFor(window, call.command)) {
    done(std::move(*refusal));
    return;
  }
  dispatcher.post(std::move(call.command), std::move(call.args), std::move(done));
}

}  // namespace varnel::bridge
