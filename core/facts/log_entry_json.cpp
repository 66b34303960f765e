#include "core/facts/log_entry_json.h"

#include "core/json/bounded_json.h"

namespace varnel::facts {

nlohmann::ordered_json logEntryToJson(const LogEntry& entry) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["id"] = entry.id;
  json["key"] = entry.key;
  json["value"] = nlohmann::ordered_json(entry.value);
  json["replaces"] = entry.replaces;
  json["at"] = entry.at;
  return json;
}

namespace {

template <class Json>
std::optional<LogEntry> readEntry(const Json& json) {
  if (!json.is_object()) return std::nullopt;
  const auto id = json.find("id");
  const auto key = json.find("key");
  const auto value = json.find("value");
  if (id == json.end() || !id->is_string() || id->template get_ref<const std::string&>().empty()) {
    return std::nullopt;
  }
  if (key == json.end() || !key->is_string() || value == json.end()) return std::nullopt;

  LogEntry entry;
  entry.id = id->template get<std::string>();
  entry.key = key->template get<std::string>();
  entry.value = nlohmann::json(*value);

  if (const auto replaces = json.find("replaces"); replaces != json.end() && !replaces->is_null()) {
    if (!replaces->is_array()) return std::nullopt;
    entry.replaces.reserve(replaces->size());
    for (const auto& replaced : *replaces) {
      if (!replaced.is_string()) return std::nullopt;
      entry.replaces.push_back(replaced.template get<std::string>());
    }
  }
  if (const auto at = json.find("at"); at != json.end() && !at->is_null()) {
    if (!at->is_string()) return std::nullopt;
    entry.at = at->template get<std::string>();
  }
  return entry;
}

}  // namespace

std::optional<LogEntry> logEntryFromJson(const nlohmann::json& json) { return readEntry(json); }
std::optional<LogEntry> logEntryFromJson(const nlohmann::ordered_json& json) { return readEntry(json); }

std::optional<LogEntry> parseLogEntry(std::string_view text) {
  auto json = bounded::parse(text);
  if (json.is_discarded()) return std::nullopt;
  return readEntry(json);
}

std::optional<std::vector<LogEntry>> logEntriesFromJson(const nlohmann::json& json) {
  if (!json.is_array()) return std::nullopt;
  std::vector<LogEntry> entries;
  entries.reserve(json.size());
  for (const auto& element : json) {
    auto entry = readEntry(element);
    if (!entry) return std::nullopt;
    entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace varnel::facts
