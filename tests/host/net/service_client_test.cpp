#include "host/net/service_client.h"

#include <gtest/gtest.h>

#include "host/net/form_body.h"
#include "host/net/service_path_check.h"
#include "host/store/entry_database.h"
#include "host/store/local_lists.h"
#include "tests/host/net/net_test_support.h"

namespace varnel::net {
namespace {

using nlohmann::ordered_json;
using testing::CannedAnswer;
using testing::ScratchFolder;
using testing::StandInService;

// Competitions and venues are answered from the device's own records when nobody is signed in, and
// a path the device does not hold still goes to the network, without a token.
TEST(ServiceFetch, signedOutTheDeviceAnswersCompetitionsAndVenuesWithoutTheNetwork) {
  ScratchFolder folder;
  StandInService service;
  auto client = testing::openClient(folder.path(), service.base());

  // Creating goes through the same submit a signed-in page would use, yet it lands in the local
  // records.
  const auto made = testing::valueOf(client.submit(
      "/competitions", {{"action", "create"}, {"name", "Coupe d'été"}, {"venue", "Salle Nord"}, {"starts", "2099-05-01"}}));
  EXPECT_TRUE(made.ok) << made.answer.dump();
  const auto competitions = testing::valueOf(client.read("/competitions"));
  ASSERT_FALSE(store::readCompetitions(client.records()).empty());
  EXPECT_NE(competitions.dump().find("Coupe d'été"), std::string::npos) << competitions.dump();
  EXPECT_TRUE(std::holds_alternative<ordered_json>(client.read("/venues")));
  // An unknown competition id is refused by the device itself, with a 404 that names the device,
  // not the service.
  EXPECT_EQ(testing::failureOf(client.read("/competitions/0b6c4c57-9d6e-4c35-8f3e-2a4f5b6c7d8e")),
            "This device answered 404");

  // Deleting it takes its log file with it.
  const auto id = store::readCompetitions(client.records())[0]["id"].get<std::string>();
  // Opening the entry database creates its file, so the delete below can be seen to remove it.
  ASSERT_FALSE(store::failed(store::openEntryDatabase(folder.path(), id)));
  ASSERT_TRUE(std::filesystem::exists(store::entryDatabaseFile(folder.path(), id)));
  // Deleting needs the sure field as well as the action.
  const auto deleted = testing::valueOf(client.submit("/competitions/" + id, {{"action", "delete"}, {"sure", "yes"}}));
  EXPECT_TRUE(deleted.ok) << deleted.answer.dump();
  EXPECT_TRUE(store::readCompetitions(client.records()).empty());
  EXPECT_FALSE(std::filesystem::exists(store::entryDatabaseFile(folder.path(), id)));
  EXPECT_TRUE(service.seen().empty());

  service.answer("GET /payouts", {200, R"({"payouts":[]})"});
  EXPECT_EQ(testing::valueOf(client.read("/payouts")), ordered_json::parse(R"({"payouts":[]})"));
  ASSERT_EQ(service.seen().size(), 1u);
  EXPECT_EQ(service.seen()[0].path, "/api/payouts");
  // Signed out, the request goes without any Authorization header.
  EXPECT_EQ(service.seen()[0].authorization, "");
}

// With no base set, both read and fetch fail at once with the same sentence, before any connection
// is tried.
TEST(ServiceFetch, withoutAServiceEveryNetworkRequestFailsAtOnce) {
  ScratchFolder folder;
  testing::signIn(folder.path());
  auto client = testing::openClient(folder.path(), std::nullopt);
  EXPECT_EQ(testing::failureOf(client.read("/competitions")), "No online service is set up");
  EXPECT_EQ(testing::failureOf(client.fetch("/me", {})), "No online service is set up");
}

// The stored token is added as a Bearer header, but a caller who sets Authorization itself keeps
// its own value.
TEST(ServiceFetch, theTokenGoesWithEveryRequestButTheCallersOwnHeadersWin) {
  ScratchFolder folder;
  StandInService service;
  testing::signIn(folder.path());
  auto client = testing::openClient(folder.path(), service.base());
  service.answer("GET /me", {200, R"({"paidEntries":true})"});

  ASSERT_FALSE(store::failed(client.fetch("/me", {})));
  ASSERT_FALSE(store::failed(client.fetch("/me", {.method = "GET", .headers = {{"Authorization", "Bearer theirs"}}, .body = {}})));
  const auto seen = service.seen();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].authorization, std::string("Bearer ") + testing::secretToken);
  EXPECT_EQ(seen[1].authorization, "Bearer theirs");
}

TEST(ServicePath, onlyPathsThatStayUnderTheApiAreSent) {
  // Relative, empty, dot-segment, space, line-break and fragment paths are rejected; a query
  // string is allowed.
  const std::pair<std::string_view, bool> cases[] = {
      {"/competitions", true},        {"/lookup/fencers?q=Ana%20B&nation=FRA", true},
      {"competitions", false},        {"", false},
      {"/a/../admin", false},         {"/a/./b", false},
      {"/..", false},                 {"/a b", false},
      {"/a\r\nHost: x", false},       {"/a#b", false},
      {"/a?next=../b", true},  // a query is not a path: dot segments there are not folded
  };
  for (const auto& [path, sent] : cases) EXPECT_EQ(isServicePath(path), sent) << path;

  ScratchFolder folder;
  // The base is never contacted, because the path check refuses first, as the failure text shows.
  auto client = testing::openClient(folder.path(), "http://127.0.0.1:9");
  EXPECT_EQ(testing::failureOf(client.read("/a/../admin")), "Not a service path");
}

// A signed-in account's good answers are stored under its id and path and returned whenever a
// later read fails.
TEST(ServiceCache, signedInAGoodAnswerIsKeptAndStandsInForAnyLaterFailure) {
  ScratchFolder folder;
  StandInService service;
  testing::signIn(folder.path());
  auto client = testing::openClient(folder.path(), service.base());

  service.answer("GET /competitions", {200, R"([{"id":"c1","name":"Open"}])"});
  const auto live = testing::valueOf(client.read("/competitions"));
  EXPECT_EQ(live[0]["name"], "Open");
  // The raw body is kept, not a re-serialised copy.
  EXPECT_EQ(*client.records().read(store::localKeys::serviceAnswer("acc-1", "/competitions")),
            R"([{"id":"c1","name":"Open"}])");

  // A 500, then a 200 that is not JSON: both give the kept answer, and the broken one is not kept.
  service.answer("GET /competitions", {500, R"({"problem":"down"})"});
  EXPECT_EQ(testing::valueOf(client.read("/competitions")), live);
  service.answer("GET /competitions", {200, "<html>proxy login</html>", "text/html"});
  EXPECT_EQ(testing::valueOf(client.read("/competitions")), live);
  // Never read: the first failure.
  service.answer("GET /venues", {500, "{}"});
  // A path never read has nothing kept, so the status failure comes through.
  EXPECT_EQ(testing::failureOf(client.read("/venues")),
            "The online service couldn’t do this just now (error 500). Try again in a moment.");

  service.stop();
  // With the service gone the kept answer still comes back.
  EXPECT_EQ(testing::valueOf(client.read("/competitions")), live);
  // No connection: one plain sentence, never the network library's text.
  const auto offline = testing::failureOf(client.read("/payouts"));
  EXPECT_TRUE(offline.starts_with("There’s no connection to the online service")) << offline;
  // The offline sentence carries no connection detail such as a port.
  EXPECT_EQ(offline.find("port"), std::string::npos) << offline;

  // Another account on the same device does not see the first one's answers.
  ASSERT_FALSE(store::failed(client.records().write(store::localKeys::account, R"({"id":"acc-2"})")));
  EXPECT_EQ(testing::failureOf(client.read("/competitions")), offline);
}

// Fields go out as a url-encoded form and a JSON error status comes back as an answer with ok
// false, while a non-JSON 502 becomes a failure.
TEST(ServiceSubmit, fieldsAreSentAsAFormAndTheAnswerComesBackWithItsStatus) {
  ScratchFolder folder;
  StandInService service;
  testing::signIn(folder.path());
  auto client = testing::openClient(folder.path(), service.base());
  service.answer("POST /payouts", {400, R"({"problem":"Give the IBAN"})"});

  const auto refused = testing::valueOf(client.submit("/payouts", {{"action", "add"}, {"holder", "Zoë & Co = 100%"}}));
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.answer["problem"], "Give the IBAN");
  const auto seen = service.seen().at(0);
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.contentType, "application/x-www-form-urlencoded");
  // Ampersand, equals, percent and a non-ASCII letter survive the encoding and decode back
  // unchanged.
  EXPECT_EQ(seen.fields, (std::multimap<std::string, std::string>{{"action", "add"}, {"holder", "Zoë & Co = 100%"}}));

  service.answer("POST /payouts", {502, "Bad gateway", "text/plain"});
  EXPECT_EQ(testing::failureOf(client.submit("/payouts", {})), 
            "The online service couldn’t do this just now (error 502). Try again in a moment.");
}

TEST(ServiceSubmit, formBodiesAreEncodedAsBrowsersDo) {
  // Fields come out sorted by name, spaces become plus signs, the apostrophe and UTF-8 bytes are
  // percent-encoded, and an empty value is kept as a bare name and equals sign.
  EXPECT_EQ(formBody({{"name", "Coupe d'été"}, {"a&b", "x=y+z"}, {"empty", ""}}),
            "a%26b=x%3Dy%2Bz&empty=&name=Coupe+d%27%C3%A9t%C3%A9");
}

}  // namespace
}  // namespace varnel::net
