#include "host/bridge/command_table.h"

#include <exception>
#include <stdexcept>

namespace varnel::bridge {

void CommandTable::add(std::string name, Handler handler) {
  auto [where, added] = handlers_.try_emplace(std::move(name), std::move(handler));
  if (!added) throw std::logic_error("Command added twice: " + where->first);
}

bool CommandTable::contains(std::string_view name) const { return handlers_.find(name) != handlers_.end(); }

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> names;
  for (const auto& [name, handler] : handlers_) names.push_back(name);
  return names;
}

Outcome CommandTable::call(std::string_view name, const nlohmann::json& args) const {
  auto found = handlers_.find(name);
  if (found == handlers_.end()) return Refusal{"Unknown command: " + std::string(name)};
  try {
    return found->second(args);
  } catch (const std::exception& failure) {
    return Refusal{failure.what()};
  }
}

}  // namespace varnel::bridge
