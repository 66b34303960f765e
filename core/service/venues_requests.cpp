#include "core/service/venues_requests.h"

#include <variant>

#include "core/service/competitions_requests.h"
#include "core/service/pistes.h"
#include "core/service/screens.h"
#include "core/service/service_path.h"
#include "core/service/stored_records.h"
#include "core/service/typed_text.h"
#include "core/service/venue_details.h"

namespace varnel::service {

namespace {

using Json = nlohmann::ordered_json;

void readList(OnDeviceCall& call) {
  call.respond({{"venues", venuesByName(call.venues(), call.translator.locale())}});
}

void create(OnDeviceCall& call) {
  auto read = readVenueDetails(call.form(), call.venues());
  if (read.problem) return call.refuse(*read.problem, venueDetailsJson(read.details));
  Json venue = newVenueRecord(read.details, call.sources.newUuid());
  call.venues().push_back(venue);
  call.venuesChanged();
  call.respond({{"id", venue["id"]}, {"venue", std::move(venue)}});
}

// The competitions held at this venue first, then the others, each group in stored order.
void readVenue(OnDeviceCall& call, const Json& venue, std::string_view id) {
  Json here = Json::array();
  Json elsewhere = Json::array();
  for (const auto& competition : call.competitions()) {
    if (!isRecord(competition)) continue;
    Json shown = withPlace(competition, call.venues());
    (shown["place"] == id ? here : elsewhere).push_back(std::move(shown));
  }
  for (auto& competition : elsewhere) here.push_back(std::move(competition));
  call.respond({{"venue", venue}, {"competitions", std::move(here)}});
}

// Competitions find their venue by the name typed as theirs, so these are the ones that would
// lose it when the venue is renamed or deleted.
std::vector<Json*> competitionsHeldAt(OnDeviceCall& call, std::string_view venueName) {
  std::vector<Json*> held;
  const std::string key = nameKey(venueName);
  if (key.empty()) return held;
  for (auto& competition : call.competitions()) {
    if (isRecord(competition) && nameKey(textField(competition, "venue")) == key) held.push_back(&competition);
  }
  return held;
}

void changeDetails(OnDeviceCall& call, Json& venue, std::string_view id) {
  auto read = readVenueDetails(call.form(), call.venues(), id);
  if (read.problem) return call.refuse(*read.problem);
  // The competitions held here follow the new name, so they keep their pistes and this page.
  const auto held = competitionsHeldAt(call, textField(venue, "name"));
  for (Json* competition : held) (*competition)["venue"] = read.details.name;
  if (!held.empty()) call.competitionsChanged();
  venue["name"] = read.details.name;
  venue["country"] = read.details.country ? Json(*read.details.country) : Json();
  call.venuesChanged();
  call.done("changed", {{"venue", venue}});
}

void savePistes(OnDeviceCall& call, Json& venue) {
  venue["pistes"] = parsePistes(formText(call.form(), "pistes"));
  call.venuesChanged();
  call.done("pistes", {{"venue", venue}});
}

Json& screensOf(Json& venue) {
  Json& screens = venue["screens"];
  if (!screens.is_array()) screens = Json::array();
  return screens;
}

void addScreen(OnDeviceCall& call, Json& venue) {
  Json& screens = screensOf(venue);
  ScreenVenue known{textsField(venue, "pistes"), {}};
  for (const auto& stored : screens) {
    if (const auto saved = readScreen(stored)) known.screenNames.push_back(saved->name);
  }
  auto screen = newScreen(call.form(), known, call.sources.newUuid());
  if (const auto* problem = std::get_if<Problem>(&screen)) return call.refuse(*problem);
  screens.push_back(screenRecord(std::get<Screen>(screen)));
  call.venuesChanged();
  call.done("screen_added", {{"venue", venue}});
}

void removeScreen(OnDeviceCall& call, Json& venue) {
  Json& screens = screensOf(venue);
  const std::string id = formText(call.form(), "id");
  for (std::size_t at = 0; at < screens.size(); ++at) {
    if (isRecord(screens[at]) && textField(screens[at], "id") == id) {
      screens.erase(at);
      call.venuesChanged();
      break;
    }
  }
  call.done("screen_removed", {{"venue", venue}});
}

void deleteVenue(OnDeviceCall& call, Json& venue, std::string_view id) {
  if (formText(call.form(), "sure") != "yes") return call.refuse(Problem{problems::notSure});
  // The competitions held here keep the venue's pistes as their own; the venue they name stays
  // as typed, no longer linked to a saved venue.
  const auto held = competitionsHeldAt(call, textField(venue, "name"));
  for (Json* competition : held) (*competition)["pistes"] = textsField(venue, "pistes");
  if (!held.empty()) call.competitionsChanged();
  Json& venues = call.venues();
  for (std::size_t at = 0; at < venues.size(); ++at) {
    if (isRecord(venues[at]) && textField(venues[at], "id") == id) {
      venues.erase(at);
      break;
    }
  }
  call.venuesChanged();
  call.respond({{"gone", true}});
}

void act(OnDeviceCall& call, Json& venue, std::string_view id) {
  const std::string action = formText(call.form(), "action");
  if (action == "details") return changeDetails(call, venue, id);
  if (action == "pistes") return savePistes(call, venue);
  if (action == "add_screen") return addScreen(call, venue);
  if (action == "remove_screen") return removeScreen(call, venue);
  if (action == "delete") return deleteVenue(call, venue, id);
  call.refuse(Problem{problems::notFound});
}

}  // namespace

void answerVenues(OnDeviceCall& call, std::span<const std::string> segments) {
  const Change change = changeOf(call.request);
  if (segments.size() == 1) return change == Change::Yes ? create(call) : readList(call);

  const std::string& id = segments[1];
  Json* venue = isRecordId(id) ? findById(call.venues(), id) : nullptr;
  if (venue == nullptr) return call.gone();
  if (segments.size() > 2) return call.refuse(Problem{problems::notFound}, Json::object(), 404);
  if (change == Change::Yes) return act(call, *venue, id);
  readVenue(call, *venue, id);
}

}  // namespace varnel::service
