#include "service/competition_access.h"

#include "core/json/bounded_json.h"
#include "core/service/stored_records.h"

namespace varnel::online {

std::optional<StoredCompetition> findCompetition(Database& database, std::string_view id) {
  auto statement = database.prepare("SELECT owner, record FROM competitions WHERE id = ?1");
  statement.bind(1, id);
  if (!statement.step()) return std::nullopt;
  auto record = bounded::parse<nlohmann::ordered_json>(statement.text(1));
  if (!record.is_object()) record = nlohmann::ordered_json::object();
  return StoredCompetition{statement.text(0), std::move(record)};
}

std::optional<Role> roleIn(Database& database, std::string_view competitionId, std::string_view accountId) {
  auto owner = database.prepare("SELECT owner FROM competitions WHERE id = ?1");
  owner.bind(1, competitionId);
  if (!owner.step()) return std::nullopt;
  if (owner.text(0) == accountId) return Role::Owner;
  auto invited = database.prepare("SELECT 1 FROM organisers WHERE competition = ?1 AND account = ?2");
  invited.bind(1, competitionId).bind(2, accountId);
  if (invited.step()) return Role::Organiser;
  return std::nullopt;
}

nlohmann::ordered_json eventIdsOf(const nlohmann::ordered_json& record) {
  auto ids = nlohmann::ordered_json::array();
  if (record.is_object() && record.contains("events") && record["events"].is_array())
    for (const auto& event : record["events"])
      if (service::isRecord(event)) ids.push_back(event["id"]);
  return ids;
}

}  // namespace varnel::online
