#pragma once
// What an export knows about the event beyond its facts: the competition's and the event's
// details from the device's records. Either may be unknown (a bare log), and then the attributes
// they fill are left out.

#include <optional>
#include <string>

namespace varnel::exports {

struct CompetitionDetails {
  std::string name;
  std::string venue;
  std::string starts;  // ISO date, YYYY-MM-DD
  bool operator==(const CompetitionDetails&) const = default;
};

struct EventDetails {
  std::string weapon;  // "foil", "epee", "sabre"
  std::string gender;  // "men", "women", "mixed"
  std::string category;
  bool operator==(const EventDetails&) const = default;
};

struct ExportDetails {
  std::optional<CompetitionDetails> competition;
  std::optional<EventDetails> event;
  bool operator==(const ExportDetails&) const = default;
};

}  // namespace varnel::exports
