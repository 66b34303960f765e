#include "host/bridge/command_table.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <stdexcept>

namespace varnel::bridge {

Refusal failedInside(std::string_view command, std::string_view detail) {
  std::cerr << "Varnel: " << command << " failed: " << detail << std::endl;
  return Refusal{std::string(failedInsideText)};
}

void CommandTable::add(std::string name, Handler handler) {
  if (laterHandlers_.contains(name)) throw std::logic_error("Command added twice: " + name);
  auto [where, added] = handlers_.try_emplace(std::move(name), std::move(handler));
  if (!added) throw std::logic_error("Command added twice: " + where->first);
}

void CommandTable::addLater(std::string name, LaterHandler handler) {
  if (handlers_.contains(name)) throw std::logic_error("Command added twice: " + name);
  auto [where, added] = laterHandlers_.try_emplace(std::move(name), std::move(handler));
  if (!added) throw std::logic_error("Command added twice: " + where->first);
}

bool CommandTable::contains(std::string_view name) const {
  return handlers_.find(name) != handlers_.end() || laterHandlers_.find(name) != laterHandlers_.end();
}

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> names;
  for (const auto& [name, handler] : handlers_) names.push_back(name);
  for (const auto& [name, handler] : laterHandlers_) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

Outcome CommandTable::call(std::string_view name, const nlohmann::json& args) const {
  auto found = handlers_.find(name);
  if (found == handlers_.end() && laterHandlers_.find(name) != laterHandlers_.end()) {
    return Refusal{std::string(name) + " answers later"};
  }
  if (found == handlers_.end()) return Refusal{"Unknown command: " + std::string(name)};
  try {
    return found->second(args);
  } catch (const std::exception& failure) {
    return failedInside(name, failure.what());
  }
}

void CommandTable::call(std::string_view name, const nlohmann::json& args, Reply reply) const {
  auto later = laterHandlers_.find(name);
  if (later == laterHandlers_.end()) {
    reply(call(name, args));
    return;
  }
  // A handler throws only before it keeps the reply, so answering here never answers twice.
  try {
    later->second(args, reply);
  } catch (const std::exception& failure) {
    reply(failedInside(name, failure.what()));
  }
}

}  // namespace varnel::bridge
