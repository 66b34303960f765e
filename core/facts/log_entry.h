#pragma once
// One version of one fact, as written on a device and exchanged with the service.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace varnel::facts {

struct LogEntry {
  std::string id;                     // "{device}/{six-digit sequence}", e.g. "local.1a2b3c4d/000042"
  std::string key;                    // "event/{event}/{kind}..."
  nlohmann::json value;               // null removes the fact
  std::vector<std::string> replaces;  // ids of the versions this one supersedes
  std::string at;                     // ISO 8601 in UTC with milliseconds

  bool operator==(const LogEntry&) const = default;
};

}  // namespace varnel::facts
