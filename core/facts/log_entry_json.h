#pragma once
// Log entries as JSON, the form in which they are stored and exchanged with the service.

#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/facts/log_entry.h"

namespace varnel::facts {

// The entry as a JSON object with its fields in the order id, key, value, replaces, at.
nlohmann::ordered_json logEntryToJson(const LogEntry& entry);

// Reads an entry that came from outside (a stored record, a service answer). Nothing when the
// JSON is not an object with a non-empty text `id`, a text `key`, a `value` and, when present, a
// list of texts `replaces` and a text `at`; a missing `replaces` is empty, a missing `at` empty.
// Fields other than these five are dropped. Never throws.
std::optional<LogEntry> logEntryFromJson(const nlohmann::json& json);
std::optional<LogEntry> logEntryFromJson(const nlohmann::ordered_json& json);

// Parses JSON text, then reads it as above.
std::optional<LogEntry> parseLogEntry(std::string_view text);

// Reads a list of entries; nothing when the JSON is not an array or any element fails, so a
// damaged answer is refused as a whole rather than merged in part.
std::optional<std::vector<LogEntry>> logEntriesFromJson(const nlohmann::json& json);

}  // namespace varnel::facts
