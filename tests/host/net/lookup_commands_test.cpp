// fencers_find and licences_check as the entries tab calls them, against the real varnel-service
// answering from its --lookups file on loopback, with the event's fencers in a real open store.
#include <gtest/gtest.h>

#include <future>

#include "host/net/service_commands.h"
#include "host/store/store_commands.h"
#include "tests/host/net/net_test_support.h"
#include "tests/support/service_program.h"

namespace varnel::net {
namespace {

using bridge::Answer;
using bridge::Refusal;
using nlohmann::json;
using nlohmann::ordered_json;
using testing::ScratchFolder;
using varnel::testing::ServiceProgram;

// The canned look-up data the real service program is started with through --lookups; every
// fencer, membership and ranking the first, third and fourth tests expect comes from this file
// under the source tree.
const std::string lookupsFile = std::string(VARNEL_SOURCE_DIR) + "/tests/support/lookups.json";
// The competition id only names the store that store_open opens, while the event id is part of
// each fencer's store key in writeFencers and is what licences_check and rankings_status are asked
// about.
const std::string competition = "11111111-2222-4333-8444-555555555555";
const std::string event = "aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee";

// One device's store and service commands, signed in (the look-ups go to the service then), on
// 2026-03-01.
struct Device {
  // With signedIn false nothing is written to the data folder, which the signed-out test uses
  // together with no base to show look-ups then find nobody without a refusal.
  Device(const std::filesystem::path& dataDir, std::optional<std::string> base, bool signedIn = true) {
    if (signedIn) testing::signIn(dataDir);
    // The stores returned here are handed to the service commands, which is how licences_check and
    // rankings_status resolve a handle that store_open gave out; an unknown handle is refused as
    // "Unknown store".
    auto stores = store::addStoreCommands(table, {.dataDir = dataDir}, {});
    addServiceCommands(table, ServiceSettings{
                                  .dataDir = dataDir,
                                  .base = std::move(base),
                                  .eventSink = {},
                                  .signedIn = {},
                                  .toDomain = {},
                                  .clock = [] { return std::chrono::sys_days{std::chrono::year{2026} / 3 / 1}; },
                                  .stores = std::move(stores),
                              });
  }

  // The outcome may arrive on another thread, so the future blocks until the callback has run;
  // this also keeps the promise, captured by reference, alive until set_value is done.
  bridge::Outcome call(std::string_view command, const json& args) {
    std::promise<bridge::Outcome> promise;
    auto future = promise.get_future();
    table.call(command, args, [&promise](bridge::Outcome outcome) { promise.set_value(std::move(outcome)); });
    return future.get();
  }
  // A refusal is recorded as a test failure but an empty Answer is still returned, so the test
  // goes on and its later expectations fail against that instead of std::get throwing.
  Answer answer(std::string_view command, const json& args) {
    auto outcome = call(command, args);
    if (const auto* refusal = std::get_if<Refusal>(&outcome)) ADD_FAILURE() << command << " refused: " << refusal->text;
    return std::holds_alternative<Answer>(outcome) ? std::get<Answer>(outcome) : Answer();
  }
  // "(answered)" stands in when the command answered, so an expected refusal text shows a clear
  // mismatch.
  std::string refusal(std::string_view command, const json& args) {
    auto outcome = call(command, args);
    return std::holds_alternative<Refusal>(outcome) ? std::get<Refusal>(outcome).text : "(answered)";
  }

  // Weapon, gender and category are fixed for every search; bf says whether the event has the
  // membership look-up and defaults to having it, as the later calls with false show by getting
  // the search alone.
  Answer find(const std::string& text, const std::string& nation, bool bf = true) {
    return answer("fencers_find", {{"q", text}, {"nation", nation}, {"weapon", "foil"}, {"gender", "women"},
                                   {"category", "Senior"}, {"bf", bf}});
  }

  bridge::CommandTable table;
};

// Keeps the order the answer gives, which matters because the tests assert that a licence's member
// comes first.
std::vector<std::string> keysOf(const Answer& found) {
  std::vector<std::string> keys;
  for (const auto& fencer : found["fencers"]) keys.push_back(fencer["key"]);
  return keys;
}

// Covers a name search, a country filter, a licence search merged with its member, a bare licence
// number, and what the answer's problem says once the service is gone.
TEST(LookupCommands, FindSearchesByNameAndCountryAndPutsTheMemberOfALicenceFirst) {
  ScratchFolder folder;
  ServiceProgram service(folder.path() / "service", {"--lookups", lookupsFile});
  ASSERT_GT(service.port(), 0);
  Device device(folder.path() / "device", service.base());

  // A plain name matches three fencers across countries with no nation given; no membership was
  // asked, so problem stays null and bfFailed false.
  const auto plain = device.find("ana", "");
  EXPECT_EQ(keysOf(plain), (std::vector<std::string>{"GBR100234", "FRA-77", "GBR555"}));
  EXPECT_EQ(plain["problem"], nullptr);
  EXPECT_EQ(plain["bfFailed"], false);
  // A search result that is nobody's member keeps a null rank and a null member, and an empty
  // competition.
  EXPECT_EQ(plain["fencers"][2], ordered_json::parse(R"({"key":"GBR555","name":"Tom ANAND","club":"Haverstock",
      "nation":"GBR","licence":"555","competition":"","rank":null,"member":null})"));
  // The nation narrows the same name search to the one French fencer.
  EXPECT_EQ(keysOf(device.find("ana", "FRA")), std::vector<std::string>{"FRA-77"});

  // The licence's own search result gives way to the member, who keeps its competition.
  const auto licence = device.find("GBR 100234", "GBR");
  // The country prefix and space in the query still reach the member; the merged entry gains given
  // and family, the member's rank and a member object whose expired flag is false.
  EXPECT_EQ(licence["fencers"], ordered_json::parse(R"([{"key":"GBR100234","name":"Ana NÚÑEZ","given":"Ana",
      "family":"Núñez","club":"Salle Boston","nation":"GBR","licence":"100234","competition":"","rank":12,
      "member":{"rank":12,"expires":"2027-08-31","expired":false}}])"));
  // A bare number with no country still reaches a member, here an expired one with no rank, whose
  // club and competition replace the search's.
  const auto byKey = device.find("200111", "");
  ASSERT_EQ(byKey["fencers"].size(), 1u) << byKey.dump();
  EXPECT_EQ(byKey["fencers"][0]["name"], "Zoë QUINN");
  EXPECT_EQ(byKey["fencers"][0]["club"], "Truro Fencing");
  EXPECT_EQ(byKey["fencers"][0]["competition"], "Welsh Open");
  EXPECT_EQ(byKey["fencers"][0]["member"], ordered_json::parse(R"({"rank":null,"expires":"2025-08-31","expired":true})"));

  // Another country, or an event without the look-up, asks the search alone.
  EXPECT_EQ(device.find("GBR 300300", "FRA")["fencers"], ordered_json::array());
  // With the look-up off, a bare number finds nobody in the search alone.
  EXPECT_EQ(device.find("300300", "", false)["fencers"], ordered_json::array());
  // The same number with the look-up on finds the member, so this result can only come through the
  // membership look-up.
  EXPECT_EQ(keysOf(device.find("300300", "")), std::vector<std::string>{"GBR300300"});

  // A service that has gone: the problem says whether the membership was asked too.
  service.stop();
  // A name search asked only the search, so its problem names the search.
  EXPECT_EQ(device.find("ana", "")["problem"], "search_failed");
  const auto both = device.find("GBR 100234", "");
  // A licence-shaped query asked the membership too, so the problem names that instead, and no
  // fencers are returned.
  EXPECT_EQ(both["problem"], "bf_unreachable");
  EXPECT_EQ(both["fencers"], ordered_json::array());
}

TEST(LookupCommands, AMembershipLookUpThatFailsWhileResultsComeIsFlagged) {
  ScratchFolder folder;
  testing::StandInService service;
  // The search answers one fencer carrying a licence; the membership look-up for that licence
  // answers 503.
  service.answer("GET /lookup/fencers", {200, R"({"fencers":[{"key":"GBR42","name":"Ana B","licence":"4200"}]})"});
  service.answer("GET /lookup/bf/4200", {503, R"({"problem":"down"})"});
  Device device(folder.path(), service.base());
  const auto found = device.find("gbr4200", "");
  EXPECT_EQ(keysOf(found), std::vector<std::string>{"GBR42"});
  // A membership failure is not the answer's problem; problem stays null because results came.
  EXPECT_EQ(found["problem"], nullptr);
  EXPECT_EQ(found["bfFailed"], true);
  const auto seen = service.seen();
  ASSERT_EQ(seen.size(), 2u);
  // bf is not sent to the service: only the query and the four filters go out as parameters, an
  // empty nation included.
  EXPECT_EQ(seen[0].fields, (std::multimap<std::string, std::string>{
                                {"q", "gbr4200"}, {"nation", ""}, {"weapon", "foil"}, {"gender", "women"}, {"category", "Senior"}}));
  // The second request is the membership look-up for the licence, under the /api prefix the client
  // adds.
  EXPECT_EQ(seen[1].path, "/api/lookup/bf/4200");
}

// With no sign-in and no service the command still answers: no fencers, no problem, no membership
// failure.
TEST(LookupCommands, SignedOutTheDeviceFindsNobodyAndNothingIsRefused) {
  ScratchFolder folder;
  Device device(folder.path(), std::nullopt, false);
  const auto found = device.find("GBR 100234", "");
  EXPECT_EQ(found, ordered_json::parse(R"({"fencers":[],"problem":null,"bfFailed":false})"));
}

// Writes seven fencer records for the event in one store_write batch, keyed by event and a short
// id; the ids are what licences_check names in its disagreements.
void writeFencers(Device& device, store::StoreHandle handle) {
  const auto fencer = [](const char* id, const char* record) {
    return json{{"key", "event/" + event + "/fencer/" + id}, {"value", json::parse(record)}};
  };
  // The records vary licence, nation and club on purpose: a1's club differs from the service's
  // only in spacing and case yet a1 does not disagree, and e5 has no licence at all.
  const json batch = json::array({
      fencer("a1", R"({"given":"Ana","family":"Núñez","club":"Salle  boston","nation":"GBR","licence":"100234","rank":12})"),
      fencer("b2", R"({"given":"Zoe","family":"Quinn","club":"Truro","nation":"GBR","licence":"200111","rank":4})"),
      fencer("c3", R"({"given":"Cy","family":"Unknown","club":"","nation":"","licence":"999999","rank":null})"),
      fencer("d4", R"({"given":"Anaïs","family":"Dupont","club":"CE Melun","nation":"FRA","licence":"77","rank":null})"),
      fencer("e5", R"({"given":"No","family":"Licence","club":"","nation":"GBR","licence":"","rank":null})"),
      fencer("f6", R"({"given":"Sam","family":"Ward","club":"Anywhere","nation":"","licence":"300300","rank":3})"),
      fencer("g7", R"({"given":"Ten","family":"Digits","club":"","nation":"GBR","licence":"1234567890","rank":null})"),
  });
  // Goes through answer, so a refused write shows as a test failure.
  device.answer("store_write", {{"handle", handle}, {"batch", batch}});
}

// The check asks the service about some of the event's fencers and lists, per fencer, what does
// not agree; with the service gone every asked fencer gets a failed finding.
TEST(LookupCommands, TheLicenceCheckReportsEachFencerWhoDisagrees) {
  ScratchFolder folder;
  ServiceProgram service(folder.path() / "service", {"--lookups", lookupsFile});
  ASSERT_GT(service.port(), 0);
  Device device(folder.path() / "device", service.base());
  // The handle comes from store_open and is the same one writeFencers and licences_check use.
  const auto handle = device.answer("store_open", {{"competition", competition}})["handle"].get<store::StoreHandle>();
  writeFencers(device, handle);
  const json args{{"handle", handle}, {"event", event}, {"weapon", "foil"}, {"gender", "women"}, {"category", "Senior"}};

  // Four of the seven are asked and two agree. b2 differs in the given name's accent, its club,
  // ranking and an expired membership; c3's licence belongs to nobody. Each finding carries the
  // member's values for the page to show, and the fencer's name puts the family in capitals.
  EXPECT_EQ(device.answer("licences_check", args), ordered_json::parse(R"({"asked":4,"agree":2,"disagreements":[
      {"fencer":"b2","name":"Zoe QUINN","findings":[
        {"key":"licence_check_name","values":{"family":"Quinn","given":"Zoë"}},
        {"key":"licence_check_club","values":{"club":"Truro Fencing"}},
        {"key":"licence_check_unranked"},
        {"key":"licence_check_expired","values":{"expires":"2025-08-31"}}]},
      {"fencer":"c3","name":"Cy UNKNOWN","findings":[{"key":"licence_check_nobody"}]}]})"));

  service.stop();
  // With the service stopped the check still answers instead of refusing.
  const auto failed = device.answer("licences_check", args);
  EXPECT_EQ(failed["agree"], 0);
  // All four asked fencers are listed, matching the earlier asked count, each with only the failed
  // finding.
  ASSERT_EQ(failed["disagreements"].size(), 4u);
  for (const auto& fencer : failed["disagreements"])
    EXPECT_EQ(fencer["findings"], ordered_json::parse(R"([{"key":"licence_check_failed"}])"));

  // A handle no store_open gave out is refused as unknown, while a handle of the wrong type, a bf
  // that is not a bool and arguments that are not an object are malformed.
  EXPECT_EQ(device.refusal("licences_check", {{"handle", handle + 1}, {"event", event}}), "Unknown store");
  EXPECT_EQ(device.refusal("licences_check", {{"handle", "1"}, {"event", event}}), "Malformed arguments for licences_check");
  EXPECT_EQ(device.refusal("fencers_find", {{"q", "ana"}, {"bf", "yes"}}), "Malformed arguments for fencers_find");
  EXPECT_EQ(device.refusal("fencers_find", json::array()), "Malformed arguments for fencers_find");
}

// The ranking is the service's; the host answers it with unreadable standings left out, and then
// matches the event's fencers to it by name key, the club telling apart fencers of one name.
TEST(LookupCommands, ARankingIsLookedUpAndTheFencersStandAgainstIt) {
  ScratchFolder folder;
  ServiceProgram service(folder.path() / "service", {"--lookups", lookupsFile});
  ASSERT_GT(service.port(), 0);
  Device device(folder.path() / "device", service.base());
  const json ask{{"source", "GBR"}, {"weapon", "foil"}, {"gender", "women"}, {"category", "Senior"}};
  // Asks the real service for the British ranking with the same filters as the searches.
  const auto ranking = device.answer("ranking_lookup", ask);
  EXPECT_EQ(ranking, ordered_json::parse(R"({"ranking":{"name":"British Fencing ranking","standings":[
      {"name":"NÚÑEZ, Ana","club":"Salle Boston","rank":12},{"name":"Tom Anand","club":"Haverstock","rank":3}]},
      "failed":false})"));
  // A source with no ranking answers null without counting as a failure.
  EXPECT_EQ(device.answer("ranking_lookup", {{"source", "fie"}}), ordered_json::parse(R"({"ranking":null,"failed":false})"));

  const auto handle = device.answer("store_open", {{"competition", competition}})["handle"].get<store::StoreHandle>();
  writeFencers(device, handle);
  // The standings are passed back exactly as ranking_lookup returned them.
  const auto status = device.answer("rankings_status", {{"handle", handle}, {"event", event},
                                                        {"standings", ranking["ranking"]["standings"]}});
  EXPECT_EQ(status["found"], 1);
  // of counts every fencer written, seven, including those without licence or nation, and missing
  // lists the six not found in the standings.
  EXPECT_EQ(status["of"], 7);
  EXPECT_EQ(status["missing"].size(), 6u);

  service.stop();
  // A ranking that cannot be fetched answers failed rather than refusing.
  EXPECT_EQ(device.answer("ranking_lookup", ask)["failed"], true);
  EXPECT_EQ(device.refusal("ranking_lookup", {{"source", 3}}), "Malformed arguments for ranking_lookup");
  // A source that is not a string is malformed, and so is a standing with only a name and no club
  // or rank.
  EXPECT_EQ(device.refusal("rankings_status", {{"handle", handle}, {"event", event}, {"standings", {{{"name", "x"}}}}}),
            "Malformed arguments for rankings_status");
}

}  // namespace
}  // namespace varnel::net
