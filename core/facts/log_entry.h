#pragma once
// One version of one fact, as written on a device and exchanged with the service.

#include <string>
#include <vector>

#include "core/facts/entry_time.h"
#include "core/facts/fact_value.h"
#include "core/facts/shared_text.h"

namespace varnel::facts {

// A log holds a great many versions, so the members that repeat are shared rather than copied: a
// key is held once by the log however many versions name it, a value is parsed once and shared by
// the versions' copies, and a time in the usual form is a number. Each member still reads as the
// text or JSON it stands for.
struct LogEntry {
  std::string id;                     // "{device}/{six-digit sequence}", e.g. "local.1a2b3c4d/000042"
  SharedText key;                     // "event/{event}/{kind}..."
  FactValue value;                    // null removes the fact
  std::vector<std::string> replaces;  // ids of the versions this one supersedes
  EntryTime at;                       // ISO 8601 in UTC with milliseconds

  bool operator==(const LogEntry&) const = default;
};

}  // namespace varnel::facts
