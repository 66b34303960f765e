#include "service/records.h"

#include <set>
#include <string>

#include "core/i18n/slug.h"
#include "core/json/bounded_json.h"
#include "core/service/stored_records.h"

namespace varnel::online {
namespace {

nlohmann::ordered_json recordsOf(Statement& statement) {
  auto list = nlohmann::ordered_json::array();
  while (statement.step()) {
    auto record = bounded::parse<nlohmann::ordered_json>(statement.text(0));
    if (service::isRecord(record)) list.push_back(std::move(record));
  }
  return list;
}

enum class Table { Competitions, Venues };

void storeRecords(Database& database, Table table, std::string_view accountId, const nlohmann::ordered_json& before,
                  const nlohmann::ordered_json& after) {
  const std::string name = table == Table::Competitions ? "competitions" : "venues";
  std::set<std::string, std::less<>> kept;
  for (const auto& record : after) {
    if (!service::isRecord(record)) continue;
    const auto id = service::textField(record, "id");
    kept.insert(id);
    const auto* old = service::findById(before, id);
    if (old == nullptr) {
      database.prepare("INSERT INTO " + name + " (id, owner, record) VALUES (?1, ?2, ?3)")
          .bind(1, id)
          .bind(2, accountId)
          .bind(3, record.dump())
          .run();
    } else if (*old != record) {
      database.prepare("UPDATE " + name + " SET record = ?2 WHERE id = ?1").bind(1, id).bind(2, record.dump()).run();
    }
  }
  for (const auto& record : before) {
    const auto id = service::textField(record, "id");
    if (kept.contains(id)) continue;
    database.prepare("DELETE FROM " + name + " WHERE id = ?1").bind(1, id).run();
    if (table == Table::Competitions)
      for (const auto* related : {"log", "organisers", "referees", "machines", "results"})
        database.prepare(std::string("DELETE FROM ") + related + " WHERE competition = ?1").bind(1, id).run();
  }
}

}  // namespace

nlohmann::ordered_json visibleCompetitions(Database& database, std::string_view accountId) {
  auto statement = database.prepare(
      "SELECT record FROM competitions WHERE owner = ?1 "
      "OR id IN (SELECT competition FROM organisers WHERE account = ?1) ORDER BY position");
  statement.bind(1, accountId);
  return recordsOf(statement);
}

nlohmann::ordered_json ownVenues(Database& database, std::string_view accountId) {
  auto statement = database.prepare("SELECT record FROM venues WHERE owner = ?1 ORDER BY position");
  statement.bind(1, accountId);
  return recordsOf(statement);
}

void storeCompetitions(Database& database, std::string_view accountId, const nlohmann::ordered_json& before,
                       const nlohmann::ordered_json& after) {
  storeRecords(database, Table::Competitions, accountId, before, after);
}

void storeVenues(Database& database, std::string_view accountId, const nlohmann::ordered_json& before,
                 const nlohmann::ordered_json& after) {
  storeRecords(database, Table::Venues, accountId, before, after);
}

std::string competitionSlug(std::string_view name, std::string_view id) {
  auto word = i18n::slugify(name);
  if (word.empty()) word = "competition";
  return word + "-" + std::string(id.substr(0, 8));
}

}  // namespace varnel::online
