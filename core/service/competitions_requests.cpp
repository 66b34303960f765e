#include "core/service/competitions_requests.h"

#include <algorithm>

#include "core/i18n/vocabulary.h"
#include "core/service/competition_details.h"
#include "core/service/event_details.h"
#include "core/service/pistes.h"
#include "core/service/service_path.h"
#include "core/service/stored_records.h"
#include "core/service/typed_text.h"
#include "core/service/venue_details.h"

namespace varnel::service {

namespace {

using Json = nlohmann::ordered_json;

bool sure(const Form& form) { return formText(form, "sure") == "yes"; }

// The competition's events list, made a list if the stored one is not.
Json& eventsOf(Json& competition) {
  Json& events = competition["events"];
  if (!events.is_array()) events = Json::array();
  return events;
}

Json eventRecords(const Json& competition) {
  Json records = Json::array();
  const auto events = competition.find("events");
  if (events == competition.end() || !events->is_array()) return records;
  for (const auto& event : *events) {
    if (isRecord(event)) records.push_back(event);
  }
  return records;
}

std::optional<std::size_t> eventIndex(const Json& events, std::string_view id) {
  for (std::size_t at = 0; at < events.size(); ++at) {
    if (isRecord(events[at]) && textField(events[at], "id") == id) return at;
  }
  return std::nullopt;
}

// Another event than the one at `except` with the same weapon, gender and category, as it is
// stored (so the refusal names it as the organiser sees it listed).
std::optional<EventDetails> heldAlready(const Json& events, const EventDetails& details,
                                        std::optional<std::size_t> except = std::nullopt) {
  for (std::size_t at = 0; at < events.size(); ++at) {
    if (at == except) continue;
    const auto stored = storedEventDetails(events[at]);
    if (stored && sameEvent(*stored, details)) return stored;
  }
  return std::nullopt;
}

Problem alreadyHas(const OnDeviceCall& call, const EventDetails& details) {
  return Problem{problems::alreadyHasEvent, {{"event", call.translator.title(details)}}};
}

void readList(OnDeviceCall& call) {
  Json competitions = Json::array();
  for (const auto& competition : call.competitions()) {
    if (!isRecord(competition)) continue;
    competitions.push_back(withPlace(competition, call.venues()));
  }
  call.respond({{"competitions", std::move(competitions)}, {"refereeing", Json::array()}});
}

void create(OnDeviceCall& call) {
  // A competition fenced already, whose results are being added, may have started on any day.
  const bool over = formText(call.form(), "over") == "yes";
  auto read = readCompetitionDetails(call.form(), over ? std::string_view() : std::string_view(call.sources.today));
  if (read.problem) return call.refuse(*read.problem, detailsJson(read.details));
  const std::string id = call.sources.newUuid();
  call.competitions().push_back(newCompetitionRecord(read.details, id));
  call.competitionsChanged();
  call.respond({{"id", id}});
}

void readCompetition(OnDeviceCall& call, const Json& competition) {
  Json events = eventRecords(competition);
  // Only the online service marks an event uploaded; a record kept on the device may carry its mark.
  for (auto& event : events) event["uploaded"] = event.value("uploaded", Json()) == true;
  call.respond({{"competition", competitionShown(competition, call.venues())},
                {"events", std::move(events)},
                {"organisers", Json::array()},
                {"referees", Json::array()},
                {"categories", std::vector<std::string>(i18n::categories.begin(), i18n::categories.end())}});
}

void describeEvent(OnDeviceCall& call, const Json& competition, std::string_view eventId) {
  const Json events = eventRecords(competition);
  const Json* event = findById(events, eventId);
  if (event == nullptr) return call.respond(Json::object(), 404);
  call.respond({{"competition", competitionShown(competition, call.venues())},
                {"event", *event},
                {"events", events},
                {"bf", true},
                {"referees", Json::array()}});
}

// Nobody signed in means nothing is sent anywhere: the device's own versions stay on the device.
void answerLog(OnDeviceCall& call, const Json& competition) {
  Json ids = Json::array();
  for (const auto& event : eventRecords(competition)) ids.push_back(event["id"]);
  call.respond({{"entries", Json::array()}, {"next", 0}, {"events", std::move(ids)}});
}

void addEvent(OnDeviceCall& call, Json& competition) {
  const Form& form = call.form();
  // Results made elsewhere are read by the online service only.
  if (!formText(form, "results").empty()) return call.refuse(Problem{problems::signInNeeded});
  const std::string weapon = formText(form, "weapon");
  const std::string gender = formText(form, "gender");
  const std::string category = formText(form, "category");
  const auto details = readEventDetails(weapon, gender, category);
  if (!details) return call.refuse(*eventDetailsProblem(weapon, gender, category));
  Json& events = eventsOf(competition);
  if (const auto held = heldAlready(events, *details)) return call.refuse(alreadyHas(call, *held));
  const std::string id = call.sources.newUuid();
  events.push_back(newEventRecord(*details, id));
  call.competitionsChanged();
  call.done("added", {{"id", id}});
}

void removeEvent(OnDeviceCall& call, Json& competition) {
  const std::string id = formText(call.form(), "id");
  Json& events = eventsOf(competition);
  const auto at = eventIndex(events, id);
  if (at) {
    // Only a well-formed id is handed to the log; for any other, or without a log to ask, the
    // organiser is asked to be sure.
    const auto& hasFactsOf = call.sources.eventHasFacts;
    const bool hasFacts = !hasFactsOf || !isRecordId(id) || hasFactsOf(textField(competition, "id"), id);
    if (hasFacts && !sure(call.form())) return call.refuse(Problem{problems::notSure}, {{"removing", id}});
    // The event's facts stay in the competition's log: adding the event again brings them back.
    events.erase(*at);
    call.competitionsChanged();
  }
  call.done("removed");
}

void renameEvent(OnDeviceCall& call, Json& competition) {
  Json& events = eventsOf(competition);
  const auto at = eventIndex(events, formText(call.form(), "id"));
  if (!at) return call.done("changed");
  const auto category = readCategory(formText(call.form(), "category"));
  if (!category) return call.refuse(Problem{problems::ageCategory});
  Json& event = events[*at];
  const EventDetails renamed{textField(event, "weapon"), textField(event, "gender"), *category};
  if (const auto held = heldAlready(events, renamed, at)) return call.refuse(alreadyHas(call, *held));
  if (textField(event, "category") != *category) {
    event["category"] = *category;
    call.competitionsChanged();
  }
  call.done("changed");
}

void changeDetails(OnDeviceCall& call, Json& competition) {
  const std::string earliest = earliestChangedStart(textField(competition, "starts"), call.sources.today);
  const auto read = readCompetitionDetails(call.form(), earliest);
  if (read.problem) return call.refuse(*read.problem, {{"changing", detailsJson(read.details)}});
  // Pistes kept from a deleted venue belong to that place, not to the next one.
  if (nameKey(textField(competition, "venue")) != nameKey(read.details.venue)) competition.erase("pistes");
  replaceDetails(competition, read.details);
  call.competitionsChanged();
  call.done("changed");
}

void savePistes(OnDeviceCall& call, const Json& competition) {
  const std::string venue = trimmed(textField(competition, "venue"));
  if (venue.empty()) return call.refuse(Problem{problems::pistesNeedVenue});
  auto pistes = parsePistes(formText(call.form(), "pistes"));
  if (Json* saved = findVenueByName(call.venues(), venue)) {
    (*saved)["pistes"] = std::move(pistes);
    call.venuesChanged();
    return call.done("pistes");
  }
  // The organiser is told that a venue was saved with these pistes, and which.
  const VenueDetails details{venue, readVenueCountry(textField(competition, "country")), std::move(pistes)};
  Json saved = newVenueRecord(details, call.sources.newUuid());
  Json named{{"id", saved["id"]}, {"name", saved["name"]}};
  call.venues().push_back(std::move(saved));
  call.venuesChanged();
  call.done("pistes", {{"newVenue", std::move(named)}});
}

void deleteCompetition(OnDeviceCall& call, std::string_view id) {
  if (!sure(call.form())) return call.refuse(Problem{problems::notSure});
  Json& competitions = call.competitions();
  for (std::size_t at = 0; at < competitions.size(); ++at) {
    if (isRecord(competitions[at]) && textField(competitions[at], "id") == id) {
      competitions.erase(at);
      break;
    }
  }
  call.competitionsChanged();
  call.answer.deletedCompetition = std::string(id);
  call.respond({{"gone", true}});
}

void act(OnDeviceCall& call, Json& competition, std::string_view id) {
  const std::string action = formText(call.form(), "action");
  if (action == "add") return addEvent(call, competition);
  if (action == "remove") return removeEvent(call, competition);
  if (action == "rename") return renameEvent(call, competition);
  if (action == "change") return changeDetails(call, competition);
  if (action == "pistes") return savePistes(call, competition);
  if (action == "delete") return deleteCompetition(call, id);
  // Publishing, organisers, referees: they need other people, so an account.
  call.refuse(Problem{problems::signInNeeded});
}

}  // namespace

Json withPlace(const Json& competition, const Json& venues) {
  Json shown = competition;
  const Json* venue = findVenueByName(venues, textField(competition, "venue"));
  shown["place"] = venue ? (*venue)["id"] : Json();
  return shown;
}

Json competitionShown(const Json& competition, const Json& venues) {
  Json shown = withPlace(competition, venues);
  shown.erase("events");
  // A competition whose venue was deleted keeps the pistes it had there.
  const Json* venue = findVenueByName(venues, textField(competition, "venue"));
  shown["pistes"] = textsField(venue ? *venue : competition, "pistes");
  return shown;
}

void answerCompetitions(OnDeviceCall& call, std::span<const std::string> segments) {
  const Change change = changeOf(call.request);
  if (segments.size() == 1) return change == Change::Yes ? create(call) : readList(call);

  const std::string& id = segments[1];
  Json* competition = isRecordId(id) ? findById(call.competitions(), id) : nullptr;
  if (competition == nullptr) return call.gone();

  if (segments.size() > 2 && segments.back() == "log") return answerLog(call, *competition);
  if (segments.size() == 4 && segments[2] == "events") return describeEvent(call, *competition, segments[3]);
  if (segments.size() > 2) return call.refuse(Problem{problems::notFound}, Json::object(), 404);
  if (change == Change::Yes) return act(call, *competition, id);
  readCompetition(call, *competition);
}

}  // namespace varnel::service
