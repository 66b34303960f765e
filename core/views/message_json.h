#pragma once
// A text the page translates, as the view carries it: a catalogue key and, when it has any, the
// values its placeholders take.

#include <string_view>

#include <nlohmann/json.hpp>

namespace varnel::views {

inline nlohmann::ordered_json messageJson(std::string_view key) {
  nlohmann::ordered_json message(nlohmann::ordered_json::value_t::object);
  message["key"] = key;
  return message;
}

inline nlohmann::ordered_json messageJson(std::string_view key, nlohmann::ordered_json values) {
  auto message = messageJson(key);
  message["values"] = std::move(values);
  return message;
}

}  // namespace varnel::views
