#include "host/net/service_commands.h"

#include <gtest/gtest.h>

#include <future>

#include "host/store/entry_database.h"
#include "host/store/local_records.h"
#include "tests/host/net/net_test_support.h"

namespace varnel::net {
namespace {

using bridge::Answer;
using bridge::Refusal;
using nlohmann::json;
using nlohmann::ordered_json;
using testing::ScratchFolder;
using testing::StandInService;

// What service_account answers with nobody signed in: no account, no paid entries, and the base
// echoed back.
Answer signedOut(const std::string& base) {
  return Answer{{"account", nullptr}, {"paidEntries", false}, {"base", base}};
}

// The command table of one device, remembering every answer and every event it gave the pages.
struct Device {
  // Events and sign-ins go into the Device's vectors for the tests to inspect; the language starts
  // as English.
  Device(const std::filesystem::path& dataDir, std::optional<std::string> base) {
    addServiceCommands(table, ServiceSettings{
                                  .dataDir = dataDir,
                                  .base = std::move(base),
                                  .language = "en",
                                  .eventSink = [this](std::string_view event,
                                                      const ordered_json& payload) { events.emplace_back(event, payload); },
                                  .signedIn = [this](std::string_view accountId) { signedIn.emplace_back(accountId); },
                                  .toDomain = {},
                              });
  }

  // Waits for the command's outcome, which the service's worker hands over on its own thread here.
  bridge::Outcome call(std::string_view command, const json& args) {
    std::promise<bridge::Outcome> promise;
    auto future = promise.get_future();
    table.call(command, args, [&promise](bridge::Outcome outcome) { promise.set_value(std::move(outcome)); });
    auto outcome = future.get();
    // Every answer's JSON and every refusal's text is appended, so a test can search all that
    // pages received for the token.
    pageSaw += std::holds_alternative<Answer>(outcome) ? std::get<Answer>(outcome).dump() : std::get<Refusal>(outcome).text;
    return outcome;
  }
  Answer answer(std::string_view command, const json& args = json::object()) {
    auto outcome = call(command, args);
    if (const auto* refusal = std::get_if<Refusal>(&outcome)) ADD_FAILURE() << command << " refused: " << refusal->text;
    // After recording a refusal, std::get throws, ending the test.
    return std::get<Answer>(outcome);
  }
  std::string refusal(std::string_view command, const json& args = json::object()) {
    auto outcome = call(command, args);
    const auto* refusal = std::get_if<Refusal>(&outcome);
    // An answer where a refusal was expected is shown in full in the mismatch.
    return refusal ? refusal->text : "(answered " + std::get<Answer>(outcome).dump() + ")";
  }

  bridge::CommandTable table;
  std::vector<std::pair<std::string, ordered_json>> events;
  std::vector<std::string> signedIn;
  std::string pageSaw;  // everything any command handed to the page
};

// Follows a full sign-in: ask for a code, give it, set a name, read the account, then sign out
// while the service fails. The token is kept in the device's records only.
TEST(SignIn, theCodeFlowStoresTheTokenAndNoPageEverSeesIt) {
  ScratchFolder folder;
  StandInService service;
  Device device(folder.path(), service.base());
  service.answer("POST /sign-in", {200, R"({"sent":true})"});
  service.answer("POST /sign-in/code",
                 {200, std::string(R"({"token":")") + testing::secretToken +
                           R"(","account":{"id":"acc-1","name":"","email":"ana@example.org","secret":"x"}})"});
  service.answer("PATCH /me", {200, R"({"account":{"id":"acc-1","name":"Ana Núñez","email":"ana@example.org"}})"});
  service.answer("GET /me", {200, R"({"account":{"id":"acc-1"},"paidEntries":true})"});
  service.answer("POST /sign-out", {500, "{}"});

  EXPECT_EQ(device.answer("service_account"), signedOut(service.base()));
  EXPECT_EQ(device.answer("service_sign_in", {{"email", "ana@example.org"}}), Answer::parse(R"({"sent":true})"));
  // The answer drops the token and the account's extra field, and adds needsName for this account
  // whose name is empty.
  EXPECT_EQ(device.answer("service_sign_in_code", {{"email", "ana@example.org"}, {"code", "123456"}}),
            Answer::parse(R"({"account":{"id":"acc-1","name":"","email":"ana@example.org"},"needsName":true})"));
  // The signed-in callback fires once, with the account id from the code answer.
  EXPECT_EQ(device.signedIn, std::vector<std::string>{"acc-1"});
  auto records = std::get<store::LocalRecords>(store::LocalRecords::open(folder.path()));
  EXPECT_EQ(records.read(store::localKeys::token), testing::secretToken);

  EXPECT_EQ(device.answer("service_set_name", {{"name", "Ana Núñez"}}),
            Answer::parse(R"({"account":{"id":"acc-1","name":"Ana Núñez","email":"ana@example.org"}})"));
  const Answer named{{"account", Answer::parse(R"({"id":"acc-1","name":"Ana Núñez","email":"ana@example.org"})")},
                     {"paidEntries", true},
                     {"base", service.base()}};
  // The account here has the name and email set by service_set_name although /me returned only the
  // id; /me supplies paidEntries.
  EXPECT_EQ(device.answer("service_account"), named);

  const auto seen = service.seen();
  // Four requests: the code request, the code check, the PATCH and the GET of /me; the first
  // service_account made none because nobody was signed in.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].contentType, "application/json");
  EXPECT_EQ(json::parse(seen[1].body), json::parse(R"({"email":"ana@example.org","code":"123456"})"));
  EXPECT_EQ(seen[2].method, "PATCH");
  EXPECT_EQ(seen[2].authorization, std::string("Bearer ") + testing::secretToken);

  // Signing out forgets both even though the service failed.
  EXPECT_EQ(device.answer("service_sign_out"), Answer::object());
  EXPECT_EQ(service.seen().back().path, "/api/sign-out");
  EXPECT_EQ(service.seen().back().authorization, std::string("Bearer ") + testing::secretToken);
  EXPECT_EQ(records.read(store::localKeys::token), std::nullopt);
  EXPECT_EQ(records.read(store::localKeys::account), std::nullopt);
  EXPECT_EQ(device.answer("service_account"), signedOut(service.base()));

  EXPECT_EQ(device.pageSaw.find(testing::secretToken), std::string::npos) << device.pageSaw;
  // Neither the token nor the name of the account's extra field ever reached a page.
  EXPECT_EQ(device.pageSaw.find("secret"), std::string::npos) << device.pageSaw;
}

// Signed out at a venue without internet, the organiser keeps every competition run on this
// laptop: those whose log is here come back on the device's list from the account's last answers.
TEST(SignOut, competitionsWhoseLogIsHereStayReachable) {
  ScratchFolder folder;
  StandInService service;
  testing::signIn(folder.path());
  const std::string opened = "11111111-2222-4333-8444-555555555555";
  const std::string never = "66666666-7777-4888-9999-aaaaaaaaaaaa";
  {
    auto records = std::get<store::LocalRecords>(store::LocalRecords::open(folder.path()));
    // Two competitions are kept in the account's answer; only the first gets an entry database
    // below.
    const auto list = ordered_json{
        {"competitions",
         {{{"name", "Spring Open"}, {"venue", "Salle Boston"}, {"country", "FRA"}, {"starts", "2026-03-14"},
           {"ends", "2026-03-15"}, {"id", opened}, {"slug", "spring-open-11111111"}, {"published", true},
           {"test", false}, {"place", nullptr},
           {"events", {{{"id", "aaaaaaaa-2222-4333-8444-555555555555"}, {"weapon", "foil"}, {"gender", "men"},
                        {"category", "Senior"}},
                       {{"id", "bbbbbbbb-2222-4333-8444-555555555555"}, {"weapon", "epee"}, {"gender", "women"},
                        {"category", "Senior"}, {"uploaded", true}}}}},
          {{"name", "Never opened here"}, {"venue", ""}, {"starts", "2026-04-01"}, {"ends", "2026-04-01"}, {"id", never}}}},
        {"refereeing", json::array()}};
    ASSERT_FALSE(store::failed(records.write(store::localKeys::serviceAnswer("acc-1", "/competitions"), list.dump())));
    const auto described = ordered_json{{"competition", {{"id", opened}, {"pistes", {"Piste A", "Piste B"}}}}};
    ASSERT_FALSE(store::failed(
        records.write(store::localKeys::serviceAnswer("acc-1", "/competitions/" + opened), described.dump())));
    ASSERT_FALSE(store::failed(store::openEntryDatabase(folder.path(), opened)));
  }
  Device device(folder.path(), service.base());
  service.answer("POST /sign-out", {200, "{}"});
  service.stop();  // no connection: signing out needs none
  EXPECT_EQ(device.answer("service_sign_out"), Answer::object());
  EXPECT_EQ(device.answer("service_account")["account"], nullptr);

  const auto list = device.answer("service_read", {{"path", "/competitions"}});
  // The competition with no log here is left out.
  ASSERT_EQ(list["competitions"].size(), 1u) << list.dump();
  EXPECT_EQ(list["competitions"][0]["name"], "Spring Open");
  const auto page = device.answer("service_read", {{"path", "/competitions/" + opened}});
  EXPECT_EQ(page["competition"]["pistes"], json({"Piste A", "Piste B"}));
  // The detail keeps the kept pistes, but published comes back false although the kept list said
  // true.
  EXPECT_EQ(page["competition"]["published"], false);
  ASSERT_EQ(page["events"].size(), 2u);
  // Events come from the kept list; one without an uploaded flag reads as not uploaded.
  EXPECT_EQ(page["events"][0]["uploaded"], false);
  EXPECT_EQ(page["events"][1]["uploaded"], true);
  // An event page is answered from the same kept list, by its id under the competition.
  EXPECT_EQ(device.answer("service_read", {{"path", "/competitions/" + opened + "/events/aaaaaaaa-2222-4333-8444-555555555555"}})
                ["event"]["weapon"],
            "foil");

  // Signing in and out again adds no second copy.
  testing::signIn(folder.path());
  EXPECT_EQ(device.answer("service_sign_out"), Answer::object());
  EXPECT_EQ(device.answer("service_read", {{"path", "/competitions"}})["competitions"].size(), 1u);
}

// A refusal carries the service's problem text when the body has one, otherwise a plain sentence
// with the status, and commands needing an account refuse without one.
TEST(SignIn, refusalsCarryTheServicesProblemOrTheStatus) {
  ScratchFolder folder;
  StandInService service;
  Device device(folder.path(), service.base());
  service.answer("POST /sign-in/code", {400, R"({"problem":"That code has expired"})"});
  EXPECT_EQ(device.refusal("service_sign_in_code", {{"email", "a@b.c"}, {"code", "1"}}), "That code has expired");
  service.answer("POST /sign-in/code", {200, R"({"account":{"id":"acc-1"}})"});
  // A 200 that carries no token is still a refusal.
  EXPECT_EQ(device.refusal("service_sign_in_code", {{"email", "a@b.c"}, {"code", "1"}}), "The online service did not sign you in");
  service.answer("POST /sign-in", {503, "busy", "text/plain"});
  EXPECT_EQ(device.refusal("service_sign_in", {{"email", "a@b.c"}}),
            "The online service couldn’t do this just now (error 503). Try again in a moment.");
  EXPECT_EQ(device.refusal("service_set_name", {{"name", "Ana"}}), "Nobody is signed in");
  // No refused sign-in reported an account as signed in.
  EXPECT_TRUE(device.signedIn.empty());

  // A failed /me is no paid entries, not a failed command.
  testing::signIn(folder.path());
  // Signed in but with /me failing, the account still answers, only without paid entries.
  service.answer("GET /me", {500, "{}"});
  EXPECT_EQ(device.answer("service_account")["paidEntries"], false);
}

// extra is merged over fields, so its action replaces the form's; a successful submission tells
// pages to refresh through one event with an empty payload.
TEST(ServiceCommands, aSubmissionSendsItsFieldsWithExtrasWinningAndTellsThePages) {
  ScratchFolder folder;
  StandInService service;
  testing::signIn(folder.path());
  Device device(folder.path(), service.base());
  service.answer("POST /payouts", {200, R"({"done":"add"})"});

  EXPECT_EQ(device.answer("service_submit", {{"path", "/payouts"},
                                             {"fields", {{"action", "change"}, {"save", "Save"}, {"iban", "FR76 3000"}}},
                                             {"extra", {{"action", "add"}}}}),
            Answer::parse(R"({"ok":true,"answer":{"done":"add"}})"));
  EXPECT_EQ(service.seen().at(0).fields, (std::multimap<std::string, std::string>{
                                             {"action", "add"}, {"iban", "FR76 3000"}, {"save", "Save"}}));
  ASSERT_EQ(device.events.size(), 1u);
  EXPECT_EQ(device.events[0], (std::pair<std::string, ordered_json>{"varnel-changed", ordered_json::object()}));

  service.answer("POST /payouts", {400, R"({"problem":"Give the IBAN"})"});
  // A refused submission answers ok false with the service's body and emits no event.
  EXPECT_EQ(device.answer("service_submit", {{"path", "/payouts"}, {"fields", json::object()}}),
            Answer::parse(R"({"ok":false,"answer":{"problem":"Give the IBAN"}})"));
  EXPECT_EQ(device.events.size(), 1u);

  // Offline, the refusal says so in the page's language, with nothing of the network library's.
  service.stop();
  const auto offline = device.refusal("service_submit", {{"path", "/payouts"}, {"fields", json::object()}});
  EXPECT_TRUE(offline.starts_with("There’s no connection to the online service, so this can’t be done now.")) << offline;
  // Switching the language changes the offline refusal's wording from then on.
  device.answer("app_set_language", {{"language", "fr"}});
  const auto french = device.refusal("service_submit", {{"path", "/competitions"}, {"fields", json::object()}});
  EXPECT_TRUE(french.starts_with("Pas de connexion au service en ligne")) << french;
  // Neither offline refusal emitted an event.
  EXPECT_EQ(device.events.size(), 1u);
}

TEST(ServiceCommands, malformedArgumentsAreRefused) {
  ScratchFolder folder;
  Device device(folder.path(), std::nullopt);
  // Missing or mistyped path, missing fields, a non-string field value, extra as an array, a code
  // check without the code, and arguments given as an array.
  const std::pair<std::string_view, json> cases[] = {
      {"service_read", json::object()},
      {"service_read", {{"path", 3}}},
      {"service_submit", {{"path", "/venues"}}},
      {"service_submit", {{"path", "/venues"}, {"fields", {{"n", 1}}}}},
      {"service_submit", {{"path", "/venues"}, {"fields", json::object()}, {"extra", json::array()}}},
      {"service_sign_in_code", {{"email", "a@b.c"}}},
      {"app_set_language", json::array()},
  };
  for (const auto& [command, args] : cases) {
    EXPECT_EQ(device.refusal(command, args), "Malformed arguments for " + std::string(command)) << args.dump();
  }
}

TEST(ServiceCommands, theDevicesAnswersAreInThePagesLanguage) {
  ScratchFolder folder;
  Device device(folder.path(), std::nullopt);
  // An unknown language falls back to English, and the answer says which one is in force.
  EXPECT_EQ(device.answer("app_set_language", {{"language", "xx"}}), Answer::parse(R"({"language":"en"})"));
  // Signed out with no base, a submission to /competitions is answered by the device itself.
  const auto english = device.answer("service_submit", {{"path", "/competitions"}, {"fields", json::object()}});
  EXPECT_EQ(device.answer("app_set_language", {{"language", "fr"}}), Answer::parse(R"({"language":"fr"})"));
  const auto french = device.answer("service_submit", {{"path", "/competitions"}, {"fields", json::object()}});
  EXPECT_EQ(english["ok"], false);
  EXPECT_TRUE(english["answer"]["problem"].is_string());
  // The device's problem text differs between English and French, so its own messages follow the
  // page language.
  EXPECT_NE(english["answer"]["problem"], french["answer"]["problem"]);
  // Submissions that did not succeed emit no change event.
  EXPECT_TRUE(device.events.empty());
  // Reading a path the device does not hold, with no base, fails as no service set up.
  EXPECT_EQ(device.refusal("service_read", {{"path", "/payouts"}}), "No online service is set up");
}

}  // namespace
}  // namespace varnel::net
