#pragma once
// A competition's details as the details form gives them: name, venue, country and the days it
// runs. Both competition services read the form with these rules.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/service/problem.h"
#include "core/service/service_request.h"

namespace varnel::service {

inline constexpr std::size_t longestCompetitionName = 100;
inline constexpr std::size_t longestVenueText = 200;
inline constexpr int longestCompetition = 31;  // days

struct CompetitionDetails {
  std::string name;
  std::string venue;                   // as typed, trimmed; may be empty
  std::optional<std::string> country;  // three capitals, or nothing
  std::string starts;                  // an ISO date when the details are good
  std::string ends;

  bool operator==(const CompetitionDetails&) const = default;
};

struct CompetitionDetailsRead {
  CompetitionDetails details;     // what was read, also when refused, to fill the form again
  std::optional<Problem> problem;  // the first problem found, if any
};

// Reads `name`, `venue`, `country`, `starts` and `days`. A start before `earliestStart` (an ISO
// date, usually today's UTC date) is refused:
//   readCompetitionDetails({{"name", "Open"}, {"starts", "2026-03-14"}, {"days", "2"}}, "2026-03-01")
//     .details.ends == "2026-03-15"
CompetitionDetailsRead readCompetitionDetails(const Form& form, std::string_view earliestStart);

// The earliest start a change of details may keep: the current start when it is already past,
// so a running competition can be edited, else today.
std::string earliestChangedStart(std::string_view currentStarts, std::string_view today);

// The number of days asked for: the whole number at the start of the text, 1 when there is none
// or it is 0, then held between 1 and 31. daysAsked(" 45 days") == 31.
int daysAsked(std::string_view text);

// The ISO date `days` after `isoDate` (before it when negative); nothing for a text that is not a
// valid date.
std::optional<std::string> addDays(std::string_view isoDate, int days);

// The number of days from `starts` to `ends` plus 1, as text: the `days` field that gives these
// dates back. "1" when either date is not a valid date.
std::string competitionDays(std::string_view starts, std::string_view ends);

// {name, venue, country, starts, ends}, country null when there is none.
nlohmann::ordered_json detailsJson(const CompetitionDetails& details);

// A competition record as the device keeps it: the details, the id, an empty slug, neither
// published nor a test, no events.
nlohmann::ordered_json newCompetitionRecord(const CompetitionDetails& details, std::string_view id);

// Puts the details in place of the record's, keeping every other field and the member order.
void replaceDetails(nlohmann::ordered_json& record, const CompetitionDetails& details);

}  // namespace varnel::service
