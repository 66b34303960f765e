/*
 * Puts back on the device's competitions list the account's competitions whose log file is in the
 * data folder, built from the account's answers stored in the local records.
 * `keepOpenedCompetitions` reads the stored /competitions answer and skips entries whose id is not
 * a competition id, is already listed, or has no log file. It builds each record with `deviceCopy`
 * from the listed entry and the stored /competitions/{id} answer. The list is written back once,
 * and only when something was added.
 */
#include "host/store/kept_competitions.h"

#include <system_error>

#include "host/store/competition_id.h"
#include "host/store/entry_database.h"
#include "host/store/local_lists.h"

namespace varnel::store {
namespace {

using nlohmann::ordered_json;

// Parsing does not throw: text that is not JSON gives a discarded value, which fails the object
// and array checks below, and a missing record gives null.
ordered_json parsed(const std::optional<std::string>& text) {
  return text ? ordered_json::parse(*text, nullptr, false) : ordered_json();
}

std::string idOf(const ordered_json& record) {
  return record.is_object() && record.contains("id") && record["id"].is_string() ? record["id"].get<std::string>()
                                                                                 : std::string();
}

bool held(const RecordList& list, std::string_view id) {
  for (const auto& record : list)
    if (idOf(record) == id) return true;
  return false;
}

}  // namespace

ordered_json deviceCopy(const ordered_json& listed, const ordered_json& described) {
  ordered_json copy = ordered_json::object();
  // A field the listed entry lacks is set to null rather than left out, so every copy has the same
  // keys.
  for (const auto* field : {"name", "venue", "country", "starts", "ends", "id"})
    copy[field] = listed.contains(field) ? listed[field] : ordered_json();
  // Online-only fields get device values instead of the account's.
  copy["slug"] = "";
  copy["published"] = false;
  copy["test"] = false;
  copy["events"] = ordered_json::array();
  if (listed.contains("events") && listed["events"].is_array()) {
    for (const auto& event : listed["events"]) {
      // An event without a string id is dropped from the copy.
      if (idOf(event).empty()) continue;
      ordered_json kept = ordered_json::object();
      for (const auto* field : {"id", "weapon", "gender", "category"}) kept[field] = event.value(field, ordered_json());
      // Results uploaded from a file have no log to run: the event stays shown as such.
      if (event.value("uploaded", ordered_json()) == true) kept["uploaded"] = true;
      copy["events"].push_back(std::move(kept));
    }
  }
  // The pistes it was shown with, for when no venue of its name is on the device.
  if (described.is_object() && described.contains("competition") && described["competition"].is_object()) {
    const auto& competition = described["competition"];
    if (competition.contains("pistes") && competition["pistes"].is_array() && !competition["pistes"].empty())
      copy["pistes"] = competition["pistes"];
  }
  return copy;
}

Result<std::size_t> keepOpenedCompetitions(LocalRecords& records, const std::filesystem::path& dataDir,
                                           std::string_view accountId) {
  const auto answer = parsed(records.read(localKeys::serviceAnswer(accountId, "/competitions")));
  if (!answer.is_object() || !answer.contains("competitions") || !answer["competitions"].is_array()) return std::size_t{0};
  auto list = readCompetitions(records);
  std::size_t added = 0;
  for (const auto& listed : answer["competitions"]) {
    const auto id = idOf(listed);
    std::error_code unreadable;
    // `list` grows as copies are added, so an id listed twice in the answer is added once; an
    // error checking the file counts as no file.
    if (!isCompetitionId(id) || held(list, id) || !std::filesystem::exists(entryDatabaseFile(dataDir, id), unreadable))
      continue;
    const auto described = parsed(records.read(localKeys::serviceAnswer(accountId, "/competitions/" + id)));
    list.push_back(deviceCopy(listed, described));
    ++added;
  }
  // Nothing added means nothing is written.
  if (added == 0) return added;
  // A failed write gives the failure and no count.
  if (auto written = writeCompetitions(records, list); failed(written)) return std::get<Failure>(written);
  return added;
}

}  // namespace varnel::store
