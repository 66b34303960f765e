#include "service/competition_people.h"

#include "core/json/bounded_json.h"
#include "core/service/stored_records.h"
#include "core/service/typed_text.h"
#include "service/accounts.h"
#include "service/competition_access.h"

namespace varnel::online {
namespace {

constexpr std::size_t longestClub = 100;
constexpr std::string_view badEmail = "Give an email address, like name@example.com.";
constexpr std::string_view invitingYourself = "That’s you: you already run this competition.";
constexpr std::string_view alreadyOrganiser = "They already run this competition.";
constexpr std::string_view ownerStays = "Whoever set up the competition stays its organiser.";

bool runsIt(Database& database, std::string_view competitionId, std::string_view accountId) {
  const auto competition = findCompetition(database, competitionId);
  if (competition && competition->owner == accountId) return true;
  auto statement = database.prepare("SELECT 1 FROM organisers WHERE competition = ?1 AND account = ?2");
  statement.bind(1, competitionId).bind(2, accountId);
  return statement.step();
}

// Addresses are kept in lower case, so "Ann@Club.fr" finds the account of ann@club.fr.
Reply invite(Database& database, std::string_view competitionId, std::string_view callerId, const service::Form& form) {
  const auto email = normalEmail(service::formText(form, "email"));
  if (!looksLikeEmail(email)) return Reply{400, {{"inviting", email}, {"problem", badEmail}}};
  const auto account = accountForEmail(database, email);
  if (account.id == callerId) return Reply{400, {{"inviting", email}, {"problem", invitingYourself}}};
  if (runsIt(database, competitionId, account.id)) return Reply{400, {{"inviting", email}, {"problem", alreadyOrganiser}}};
  database.prepare("INSERT OR IGNORE INTO organisers (competition, account) VALUES (?1, ?2)")
      .bind(1, competitionId)
      .bind(2, account.id)
      .run();
  return Reply{200, {{"done", "invited"}}};
}

Reply addReferee(Database& database, std::string_view competitionId, const service::Form& form) {
  const auto email = normalEmail(service::formText(form, "email"));
  if (!looksLikeEmail(email)) return Reply{400, {{"refereeing", email}, {"problem", badEmail}}};
  const auto account = accountForEmail(database, email);
  const bool desk = service::formText(form, "desk") == "yes";
  database
      .prepare(
          "INSERT INTO referees (competition, account, club, desk) VALUES (?1, ?2, ?3, ?4) "
          "ON CONFLICT (competition, account) DO UPDATE SET club = excluded.club, desk = excluded.desk")
      .bind(1, competitionId)
      .bind(2, account.id)
      .bind(3, service::cutToLength(service::trimmed(service::formText(form, "club")), longestClub))
      .bind(4, std::int64_t{desk ? 1 : 0})
      .run();
  return Reply{200, {{"done", desk ? "desk" : "refereed"}}};
}

}  // namespace

Reply changePeople(Database& database, std::string_view competitionId, std::string_view callerId,
                   const service::Form& form) {
  const auto action = service::formText(form, "action");
  const auto account = service::formText(form, "account");
  if (action == "invite") return invite(database, competitionId, callerId, form);
  if (action == "referee") return addReferee(database, competitionId, form);
  if (action == "dismiss") {
    const auto competition = findCompetition(database, competitionId);
    if (competition && competition->owner == account) return Reply{400, {{"problem", ownerStays}}};
  }
  const char* table = action == "dismiss" ? "organisers" : "referees";
  database.prepare(std::string("DELETE FROM ") + table + " WHERE competition = ?1 AND account = ?2")
      .bind(1, competitionId)
      .bind(2, account)
      .run();
  return Reply{200, {{"done", "off"}}};
}

nlohmann::ordered_json organisersOf(Database& database, std::string_view competitionId) {
  auto list = nlohmann::ordered_json::array();
  auto statement = database.prepare(
      "SELECT a.id, a.name, a.email FROM competitions c JOIN accounts a ON a.id = c.owner WHERE c.id = ?1 "
      "UNION ALL SELECT a.id, a.name, a.email FROM organisers o JOIN accounts a ON a.id = o.account "
      "WHERE o.competition = ?1");
  statement.bind(1, competitionId);
  while (statement.step())
    list.push_back({{"id", statement.text(0)}, {"name", statement.text(1)}, {"email", statement.text(2)}, {"lost", false}});
  return list;
}

nlohmann::ordered_json refereesOf(Database& database, std::string_view competitionId) {
  auto list = nlohmann::ordered_json::array();
  auto statement = database.prepare(
      "SELECT a.id, a.name, a.email, r.club, r.desk FROM referees r JOIN accounts a ON a.id = r.account "
      "WHERE r.competition = ?1 ORDER BY r.rowid");
  statement.bind(1, competitionId);
  while (statement.step())
    list.push_back({{"id", statement.text(0)},
                    {"name", statement.text(1)},
                    {"email", statement.text(2)},
                    {"club", statement.text(3)},
                    {"desk", statement.integer(4) != 0},
                    {"lost", false}});
  return list;
}

// The event page's referees: `here` once they have signed in (they hold a token), so the organiser's
// tools give pools and bouts only to referees who can see them.
nlohmann::ordered_json eventRefereesOf(Database& database, std::string_view competitionId) {
  auto list = nlohmann::ordered_json::array();
  for (const auto& referee : refereesOf(database, competitionId)) {
    if (referee["desk"].get<bool>()) continue;
    const auto name = referee["name"].get<std::string>();
    auto signedIn = database.prepare("SELECT 1 FROM tokens WHERE account = ?1 LIMIT 1");
    signedIn.bind(1, referee["id"].get<std::string>());
    list.push_back({{"id", referee["id"]},
                    {"label", name.empty() ? referee["email"] : referee["name"]},
                    {"here", signedIn.step()}});
  }
  return list;
}

nlohmann::ordered_json refereedBy(Database& database, std::string_view accountId) {
  auto list = nlohmann::ordered_json::array();
  auto statement = database.prepare(
      "SELECT c.record FROM referees r JOIN competitions c ON c.id = r.competition WHERE r.account = ?1 "
      "ORDER BY c.position");
  statement.bind(1, accountId);
  while (statement.step()) {
    const auto record = bounded::parse<nlohmann::ordered_json>(statement.text(0));
    if (!service::isRecord(record)) continue;
    list.push_back({{"id", record["id"]},
                    {"name", service::textField(record, "name")},
                    {"starts", service::textField(record, "starts")},
                    {"ends", service::textField(record, "ends")}});
  }
  return list;
}

}  // namespace varnel::online
