#include "service/log_exchange.h"

#include <algorithm>
#include <cctype>

#include "core/facts/log_entry_json.h"
#include "core/json/bounded_json.h"
#include "core/service/competition_details.h"
#include "core/service/service_path.h"
#include "service/clock.h"
#include "service/competition_access.h"

namespace varnel::online {
namespace {

// "{device}/{six digits}": the sequence is what keeps a device's versions apart.
bool isVersionId(std::string_view id) {
  const auto slash = id.rfind('/');
  if (slash == 0 || slash == std::string_view::npos || id.size() - slash - 1 != 6) return false;
  return std::ranges::all_of(id.substr(slash + 1), [](unsigned char digit) { return std::isdigit(digit) != 0; });
}

bool isFactKey(std::string_view key) { return key.starts_with("event/") && key.size() > 6; }

// A competition first heard of through its log: it gets plain details until its upload (a post
// to /competitions with this id by the same account) gives it its own.
void makeCompetitionFromLog(Database& database, std::string_view competitionId, std::string_view accountId,
                            std::chrono::system_clock::time_point now) {
  const auto today = isoDate(now);
  const service::CompetitionDetails details{"Competition", "", std::nullopt, today, today};
  auto record = service::newCompetitionRecord(details, competitionId);
  database.prepare("INSERT INTO competitions (id, owner, record) VALUES (?1, ?2, ?3)")
      .bind(1, competitionId)
      .bind(2, accountId)
      .bind(3, record.dump())
      .run();
}

}  // namespace

Reply exchangeLog(Database& database, std::string_view competitionId, std::string_view accountId,
                  const nlohmann::json& body, std::chrono::system_clock::time_point now) {
  if (!service::isRecordId(competitionId)) return goneReply();
  if (!body.is_object()) return refusal("Send the log as a JSON object with after and entries.");
  std::int64_t after = 0;
  if (body.contains("after")) {
    if (!body["after"].is_number_integer() || body["after"].get<std::int64_t>() < 0)
      return refusal("The cursor after must be a whole number, 0 or more.");
    after = body["after"].get<std::int64_t>();
  }
  const auto sent = body.contains("entries") ? body["entries"] : nlohmann::json::array();
  if (!sent.is_array()) return refusal("The entries must be a list.");

  Transaction transaction(database);
  auto competition = findCompetition(database, competitionId);
  if (!competition) {
    makeCompetitionFromLog(database, competitionId, accountId, now);
    competition = findCompetition(database, competitionId);
  } else if (!roleIn(database, competitionId, accountId)) {
    return goneReply();
  }

  auto refused = nlohmann::ordered_json::array();
  auto insert = database.prepare(
      "INSERT INTO log (competition, id, key, entry) VALUES (?1, ?2, ?3, ?4) ON CONFLICT (competition, id) DO NOTHING");
  for (const auto& element : sent) {
    const auto entry = facts::logEntryFromJson(element);
    // A value deeper than a device's store takes would be skipped by every device that fetched it.
    if (!entry || !isVersionId(entry->id) || !isFactKey(entry->key) ||
        !bounded::nestsWithin(*entry->value, bounded::maxValueDepth)) {
      // Only something with an id can be named as refused; anything else is dropped unnoticed.
      if (element.is_object() && element.contains("id") && element["id"].is_string())
        refused.push_back(element["id"].get<std::string>());
      continue;
    }
    insert.bind(1, competitionId).bind(2, entry->id).bind(3, entry->key).bind(4, facts::logEntryToJson(*entry).dump());
    insert.run();
    insert.reset();
  }

  auto entries = nlohmann::ordered_json::array();
  std::int64_t next = after;
  auto read = database.prepare("SELECT sequence, entry FROM log WHERE competition = ?1 AND sequence > ?2 ORDER BY sequence");
  read.bind(1, competitionId).bind(2, after);
  while (read.step()) {
    next = read.integer(0);
    // A version stored before nesting was bounded is passed over, so the cursor still moves on.
    auto entry = bounded::parse<nlohmann::ordered_json>(read.text(1));
    if (!entry.is_discarded()) entries.push_back(std::move(entry));
  }
  transaction.commit();
  return Reply{200,
               {{"entries", std::move(entries)},
                {"next", next},
                {"events", eventIdsOf(competition->record)},
                {"refused", std::move(refused)}}};
}

bool eventHasFacts(Database& database, std::string_view competitionId, std::string_view eventId) {
  const auto prefix = "event/" + std::string(eventId) + "/";
  auto statement = database.prepare("SELECT 1 FROM log WHERE competition = ?1 AND substr(key, 1, ?3) = ?2 LIMIT 1");
  statement.bind(1, competitionId).bind(2, prefix).bind(3, static_cast<std::int64_t>(prefix.size()));
  return statement.step();
}

}  // namespace varnel::online
