#include "core/service/competition_details.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/i18n/dates.h"
#include "core/service/typed_text.h"

namespace varnel::service {

namespace {

struct CivilDay {
  std::int64_t year;
  int month;
  int day;
};

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
std::int64_t daysFromCivil(CivilDay date) {
  const std::int64_t year = date.year - (date.month <= 2 ? 1 : 0);
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

CivilDay civilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  const int day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  const int month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

std::optional<std::int64_t> dayNumber(std::string_view isoDate) {
  if (!i18n::isIsoDate(isoDate)) return std::nullopt;
  const auto number = [&](std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t at = from; at < from + count; ++at) value = value * 10 + (isoDate[at] - '0');
    return value;
  };
  return daysFromCivil({number(0, 4), number(5, 2), number(8, 2)});
}

std::string isoDate(std::int64_t days) {
  const CivilDay date = civilFromDays(days);
  char text[32];
  std::snprintf(text, sizeof text, "%04lld-%02d-%02d", static_cast<long long>(date.year), date.month, date.day);
  return text;
}

std::optional<std::string> countryCode(std::string_view text) {
  const bool code = text.size() == 3 && std::ranges::all_of(text, [](char letter) { return letter >= 'A' && letter <= 'Z'; });
  return code ? std::optional<std::string>(text) : std::nullopt;
}

std::optional<Problem> firstProblem(const CompetitionDetails& details, std::string_view earliestStart) {
  const std::size_t nameLength = typedLength(details.name);
  if (nameLength == 0 || nameLength > longestCompetitionName) return Problem{problems::competitionName};
  if (typedLength(details.venue) > longestVenueText) return Problem{problems::venueTooLong};
  if (!i18n::isIsoDate(details.starts)) return Problem{problems::startDay};
  if (details.starts < earliestStart) return Problem{problems::dayGone};
  // A date past the year 9999 has no four-digit year: no date field or reader takes it back.
  if (!i18n::isIsoDate(details.ends)) return Problem{problems::dateTooLate};
  return std::nullopt;
}

}  // namespace

int daysAsked(std::string_view text) {
  // As a script's parseInt reads it: leading white space, a sign, then digits.
  const std::string start = trimmed(text);
  std::string_view rest = start;
  bool negative = false;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  std::int64_t value = 0;
  std::size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') {
    value = std::min<std::int64_t>(value * 10 + (rest[digits] - '0'), 1'000'000);
    ++digits;
  }
  if (digits == 0 || value == 0) return 1;
  if (negative) return 1;
  return static_cast<int>(std::clamp<std::int64_t>(value, 1, longestCompetition));
}

std::optional<std::string> addDays(std::string_view isoDateText, int days) {
  const auto start = dayNumber(isoDateText);
  if (!start) return std::nullopt;
  return isoDate(*start + days);
}

std::string competitionDays(std::string_view starts, std::string_view ends) {
  const auto first = dayNumber(starts);
  const auto last = dayNumber(ends);
  if (!first || !last) return "1";
  return std::to_string(*last - *first + 1);
}

std::string earliestChangedStart(std::string_view currentStarts, std::string_view today) {
  const bool alreadyPast = i18n::isIsoDate(currentStarts) && currentStarts < today;
  return std::string(alreadyPast ? currentStarts : today);
}

CompetitionDetailsRead readCompetitionDetails(const Form& form, std::string_view earliestStart) {
  CompetitionDetails details;
  details.name = trimmed(formText(form, "name"));
  details.venue = trimmed(formText(form, "venue"));
  details.country = countryCode(trimmed(formText(form, "country")));
  details.starts = trimmed(formText(form, "starts"));
  const int days = daysAsked(formText(form, "days"));
  details.ends = addDays(details.starts, days - 1).value_or(details.starts);
  auto problem = firstProblem(details, earliestStart);
  return {std::move(details), std::move(problem)};
}

nlohmann::ordered_json detailsJson(const CompetitionDetails& details) {
  nlohmann::ordered_json json;
  json["name"] = details.name;
  json["venue"] = details.venue;
  json["country"] = details.country ? nlohmann::ordered_json(*details.country) : nlohmann::ordered_json();
  json["starts"] = details.starts;
  json["ends"] = details.ends;
  return json;
}

nlohmann::ordered_json newCompetitionRecord(const CompetitionDetails& details, std::string_view id) {
  nlohmann::ordered_json record = detailsJson(details);
  record["id"] = id;
  record["slug"] = "";
  record["published"] = false;
  record["test"] = false;
  record["events"] = nlohmann::ordered_json::array();
  return record;
}

void replaceDetails(nlohmann::ordered_json& record, const CompetitionDetails& details) {
  const nlohmann::ordered_json fields = detailsJson(details);
  for (const auto& field : fields.items()) record[field.key()] = field.value();
}

}  // namespace varnel::service
