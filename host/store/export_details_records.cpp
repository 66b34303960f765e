/*
 * Finds the competition's and the event's export details in the device's local records: first the
 * device's own competitions list, then the signed-in account's last stored answer to
 * /competitions. The local records are opened only when `local.sqlite` is already a regular file
 * in the data folder. Any step that finds nothing gives empty details, and fields that are missing
 * or not strings read as empty text. `exportDetailsOfLogFile` takes the competition id from a log
 * file's name and looks in the folder that holds the file.
 */
#include "host/store/export_details_records.h"

#include <optional>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "core/json/bounded_json.h"
#include "host/store/competition_id.h"
#include "host/store/local_lists.h"
#include "host/store/local_records.h"

namespace varnel::store {
namespace {

using nlohmann::ordered_json;

// A field that is absent or not a string reads as empty, so an odd record shape never fails an
// export.
std::string text(const ordered_json& record, const char* field) {
  const auto found = record.find(field);
  return found != record.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Gives the first object whose "id" matches; anything that is not an array holds nothing.
const ordered_json* withId(const ordered_json& list, std::string_view id) {
  if (!list.is_array()) return nullptr;
  for (const auto& record : list)
    if (record.is_object() && text(record, "id") == id) return &record;
  return nullptr;
}

ordered_json parsedRecord(LocalRecords& records, std::string_view key) {
  const auto stored = records.read(key);
  if (!stored) return {};
  return bounded::parse<ordered_json>(*stored);
}

std::optional<ordered_json> accountCompetition(LocalRecords& records, std::string_view competitionId) {
  const auto account = parsedRecord(records, localKeys::account);
  // Without an account id there is no stored answer to look in.
  if (!account.is_object() || text(account, "id").empty()) return std::nullopt;
  const auto answer = parsedRecord(records, localKeys::serviceAnswer(text(account, "id"), "/competitions"));
  if (!answer.is_object() || !answer.contains("competitions")) return std::nullopt;
  if (const auto* found = withId(answer["competitions"], competitionId)) return *found;
  return std::nullopt;
}

}  // namespace

exports::ExportDetails exportDetailsOf(const std::filesystem::path& dataDir, std::string_view competitionId,
                                       std::string_view eventId) {
  std::error_code unreadable;
  // Checked before opening so that asking for details does not open records in a folder without
  // them; an error reading the folder counts as no file.
  if (!std::filesystem::is_regular_file(dataDir / "local.sqlite", unreadable)) return {};
  auto opened = LocalRecords::open(dataDir, Durability::Full);
  auto* records = std::get_if<LocalRecords>(&opened);
  if (records == nullptr) return {};

  std::optional<ordered_json> competition;
  const auto listed = readCompetitions(*records);
  if (const auto* found = withId(listed, competitionId)) competition = *found;
  // The device's own list wins; the account's answer is asked only when the device list does not
  // hold the id.
  if (!competition) competition = accountCompetition(*records, competitionId);
  if (!competition) return {};

  exports::ExportDetails details;
  details.competition = exports::CompetitionDetails{text(*competition, "name"), text(*competition, "venue"),
                                                    text(*competition, "starts")};
  // A competition without "events" gives null here, which `withId` reads as no event: the
  // competition's details are kept and the event's stay unknown.
  const auto events = competition->value("events", ordered_json());
  if (const auto* event = withId(events, eventId))
    details.event = exports::EventDetails{text(*event, "weapon"), text(*event, "gender"), text(*event, "category")};
  return details;
}

exports::ExportDetails exportDetailsOfLogFile(const std::filesystem::path& file, std::string_view eventId) {
  const auto name = file.filename().string();
  const std::string prefix = "competition-";
  const std::string suffix = ".sqlite";
  // At least one character must lie between prefix and suffix: "competition-.sqlite" is 19
  // characters, exactly 12 plus 7, and is refused.
  if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix)) return {};
  const auto id = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  if (!isCompetitionId(id)) return {};
  // A bare file name has an empty parent, which is read as the current directory.
  return exportDetailsOf(file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path(), id, eventId);
}

}  // namespace varnel::store
