#pragma once
// The two messages of the log exchange with the service: the request this device sends to
// /competitions/{id}/log and the answer that comes back.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/facts/log_entry.h"

namespace varnel::sync {

struct LogRequest {
  // The service's position in the competition's log, exactly as it last gave it (0 at first).
  nlohmann::json after = 0;
  // Own versions not sent yet, in log order.
  std::vector<facts::LogEntry> entries;
  // For the device's own log, which holds every version already: how many own versions the
  // request stands for without carrying them (the first ones waiting when it was made).
  std::size_t held = 0;

  // {"after": ..., "entries": [entry...]}
  nlohmann::ordered_json toJson() const;
};

struct LogAnswer {
  std::vector<facts::LogEntry> entries;  // versions after the cursor, from any device
  nlohmann::json next;                   // the new cursor, a number
  std::vector<std::string> refused;      // ids of sent versions the service did not take
  // The ids of the events the competition still has; nothing when the answer gave none.
  std::optional<std::vector<std::string>> events;
};

// Reads the service's answer. Nothing unless it is an object with a list `entries` and a number
// `next`: without those the cursor could not move safely. An element of `entries` that is not a
// log entry is skipped rather than failing the answer, so one damaged version cannot stop every
// later exchange; `refused` and `events` keep their texts, and one that is not a list is absent.
std::optional<LogAnswer> readLogAnswer(const nlohmann::json& body);

// The JSON of the answer's text, for readLogAnswer: null when it is not JSON. An element of
// `entries` nested deeper than outside JSON may reads as null, so it is skipped like any damaged
// version while the others merge and the cursor moves past it, and it is never fetched again.
nlohmann::json parseLogAnswer(std::string_view text);

}  // namespace varnel::sync
