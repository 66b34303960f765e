#include "service/competitions.h"

#include <algorithm>
#include <span>

#include "core/json/bounded_json.h"
#include "core/service/competition_details.h"
#include "core/service/event_details.h"
#include "core/service/pistes.h"
#include "core/service/venue_details.h"
#include "core/service/service_path.h"
#include "core/service/stored_records.h"
#include "core/service/typed_text.h"
#include "service/competition_access.h"
#include "service/competition_people.h"
#include "service/records.h"

namespace varnel::online {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view notOwner = "Only the account that made this competition can delete it.";
constexpr std::string_view someoneElses = "A competition with this id belongs to another account.";

void storeRecord(Database& database, std::string_view id, std::string_view owner, const Json& record, bool exists) {
  if (exists)
    database.prepare("UPDATE competitions SET record = ?2 WHERE id = ?1").bind(1, id).bind(2, record.dump()).run();
  else
    database.prepare("INSERT INTO competitions (id, owner, record) VALUES (?1, ?2, ?3)")
        .bind(1, id)
        .bind(2, owner)
        .bind(3, record.dump())
        .run();
}

// The events of an upload: records with a UUID, good details and no twin among those kept.
void addUploadedEvents(Json& record, std::string_view eventsText) {
  if (!record.contains("events") || !record["events"].is_array()) record["events"] = Json::array();
  auto& events = record["events"];
  const auto sent = bounded::parse<Json>(eventsText);
  if (!sent.is_array()) return;
  for (const auto& event : sent) {
    if (!service::isRecord(event) || !service::isRecordId(service::textField(event, "id"))) continue;
    const auto details = service::readEventDetails(service::textField(event, "weapon"),
                                                   service::textField(event, "gender"),
                                                   service::textField(event, "category"));
    if (!details || service::findById(events, service::textField(event, "id")) != nullptr) continue;
    const bool twin = std::ranges::any_of(events, [&](const Json& kept) {
      const auto keptDetails = service::storedEventDetails(kept);
      return keptDetails && service::sameEvent(*keptDetails, *details);
    });
    if (!twin) events.push_back(service::newEventRecord(*details, service::textField(event, "id")));
  }
}

// A competition made on a device, sent at sign-in with its own id and events. It may be sent
// again (an answer lost on the way) or after its log made it here: then its details and missing
// events are taken in. Its first day is not checked against today, since a competition run
// offline last week must still reach the account.
Reply upload(const RecordCall& call, const service::ServiceRequest& request) {
  const auto id = service::formText(request.form, "id");
  const auto existing = findCompetition(call.database, id);
  if (existing && existing->owner != call.account.id) return refusal(std::string(someoneElses));
  const auto read = service::readCompetitionDetails(request.form, "");
  if (read.problem) {
    auto body = service::detailsJson(read.details);
    body["problem"] = call.translator.t(read.problem->key, read.problem->params);
    return Reply{400, std::move(body)};
  }
  auto record = existing ? existing->record : service::newCompetitionRecord(read.details, id);
  if (existing) service::replaceDetails(record, read.details);
  if (service::textField(record, "slug").empty()) record["slug"] = competitionSlug(read.details.name, id);
  addUploadedEvents(record, service::formText(request.form, "events"));
  // Pistes go to the account's venue of that name; without one (the device's venue was deleted,
  // or never saved) the competition keeps them as its own rather than bring a venue back.
  const auto pistes = service::formText(request.form, "pistes");
  const bool withPistes = !service::trimmed(pistes).empty() && !read.details.venue.empty();
  const bool toVenue =
      withPistes && service::findVenueByName(ownVenues(call.database, call.account.id), read.details.venue) != nullptr;
  if (withPistes && !toVenue) record["pistes"] = service::parsePistes(pistes);
  storeRecord(call.database, id, call.account.id, record, existing.has_value());

  if (toVenue) answerByRules(call, "/competitions/" + id, {"POST", {{"action", "pistes"}, {"pistes", pistes}}});
  return Reply{200, {{"id", id}}};
}

// The text of a results file as XML shows it: its first sign, after any byte-order mark and
// spaces, opens a tag. Anything else (a spreadsheet, a PDF) was chosen by mistake.
bool looksLikeXml(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const auto first = text.find_first_not_of(" \t\r\n");
  return first != std::string_view::npos && text[first] == '<';
}

// An event added with the results of an event run elsewhere: it is added by the same rules as any
// event, then marked as uploaded, and its file is kept as sent for the public pages to show.
Reply addWithResults(const RecordCall& call, std::string_view id, const service::ServiceRequest& request) {
  const auto results = service::formText(request.form, "results");
  if (!looksLikeXml(results)) return refusal(call.translator.t("results_not_xml"));
  service::Form form = request.form;
  form.erase("results");
  auto reply = answerByRules(call, "/competitions/" + std::string(id), {"POST", std::move(form)});
  if (reply.status != 200 || !reply.body.contains("id") || !reply.body["id"].is_string()) return reply;
  const auto eventId = reply.body["id"].get<std::string>();
  auto competition = findCompetition(call.database, id);
  if (!competition) return goneReply();
  if (auto* event = service::findById(competition->record["events"], eventId)) (*event)["uploaded"] = true;
  storeRecord(call.database, id, competition->owner, competition->record, true);
  call.database.prepare("INSERT OR REPLACE INTO results (competition, event, xml) VALUES (?1, ?2, ?3)")
      .bind(1, id)
      .bind(2, eventId)
      .bind(3, results)
      .run();
  return reply;
}

Reply publish(Database& database, std::string_view id, const service::Form& form) {
  auto competition = findCompetition(database, id);
  competition->record["published"] = service::formText(form, "published") == "yes";
  competition->record["test"] = service::formText(form, "test") == "yes";
  storeRecord(database, id, competition->owner, competition->record, true);
  return Reply{200, {{"done", "changed"}}};
}

void addOnlineFields(Database& database, std::string_view accountId, std::span<const std::string> segments,
                     Json& body) {
  if (segments.size() == 1) {
    body["refereeing"] = refereedBy(database, accountId);
    return;
  }
  const auto& id = segments[1];
  if (segments.size() == 2) {
    if (body.contains("events") && body["events"].is_array())
      for (auto& event : body["events"]) event["progress"] = nullptr;
    body["organisers"] = organisersOf(database, id);
    body["referees"] = refereesOf(database, id);
  } else if (segments.size() == 4 && segments[2] == "events") {
    body["referees"] = eventRefereesOf(database, id);
  }
}

}  // namespace

Reply answerCompetitionsOnline(const RecordCall& call, std::string_view path, const service::ServiceRequest& request) {
  const auto segments = service::pathSegments(path);
  const bool change = service::changeOf(request) == service::Change::Yes;
  Transaction transaction(call.database);
  std::optional<Role> role;
  if (segments.size() >= 2) {
    role = roleIn(call.database, segments[1], call.account.id);
    if (!role) return goneReply();
  }
  Reply reply;
  const auto action = service::formText(request.form, "action");
  if (change && segments.size() == 1 && service::isRecordId(service::formText(request.form, "id"))) {
    reply = upload(call, request);
  } else if (change && segments.size() == 2 && action == "add" && !service::formText(request.form, "results").empty()) {
    reply = addWithResults(call, segments[1], request);
  } else if (change && segments.size() == 2 && action == "publish") {
    reply = publish(call.database, segments[1], request.form);
  } else if (change && segments.size() == 2 &&
             (action == "invite" || action == "dismiss" || action == "referee" || action == "unreferee")) {
    reply = changePeople(call.database, segments[1], call.account.id, request.form);
  } else if (change && segments.size() == 2 && action == "delete" && role != Role::Owner) {
    reply = refusal(std::string(notOwner));
  } else {
    reply = answerByRules(call, path, request);
    if (!change && reply.status == 200) {
      addOnlineFields(call.database, call.account.id, segments, reply.body);
    }
  }
  transaction.commit();
  return reply;
}

}  // namespace varnel::online
