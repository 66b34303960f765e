#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <vector>

#include "tests/service/service_fixture.h"

namespace varnel::online::testing {
namespace {

using OnlineService = ServiceFixture;

TEST_F(OnlineService, CompetitionsAndVenuesRoundTripWithTheDeviceRules) {
  const auto token = signIn("owner@club.fr");
  const auto venue = postForm("/venues", {{"name", "Salle Pierre"}, {"country", "fra"}, {"pistes", "1-3, Final"}}, token);
  ASSERT_EQ(venue.status, 200) << venue.body.dump();
  EXPECT_EQ(venue.body["venue"]["pistes"], (nlohmann::json{"1", "2", "3", "Final"}));
  const auto taken = postForm("/venues", {{"name", " salle pierre "}}, token);
  EXPECT_EQ(taken.status, 400);
  EXPECT_EQ(taken.body["problem"], "You already have a venue with that name.");

  const auto made = postForm(
      "/competitions", {{"name", "Open d’Été"}, {"venue", "Salle Pierre"}, {"starts", "2026-04-01"}, {"days", "2"}}, token);
  ASSERT_EQ(made.status, 200) << made.body.dump();
  const auto id = made.body["id"].get<std::string>();

  const auto list = get("/competitions", token);
  ASSERT_EQ(list.status, 200);
  ASSERT_EQ(list.body["competitions"].size(), 1u);
  const auto& record = list.body["competitions"][0];
  EXPECT_EQ(record["ends"], "2026-04-02");
  EXPECT_EQ(record["place"], venue.body["id"]);
  EXPECT_EQ(record["published"], false);
  EXPECT_TRUE(std::regex_match(record["slug"].get<std::string>(), std::regex("open-d-?ete-[0-9a-f]{8}"))) << record["slug"];
  EXPECT_EQ(list.body["refereeing"], nlohmann::json::array());

  const auto refused =
      postForm("/competitions/" + id, {{"action", "add"}, {"weapon", "axe"}, {"gender", "men"}, {"category", "Senior"}}, token);
  EXPECT_EQ(refused.status, 400);
  EXPECT_EQ(refused.body["problem"], "Choose a weapon, and who the event is for.");
  EXPECT_EQ(postForm("/competitions", {{"name", "Old"}, {"starts", "2026-02-28"}}, token).body["problem"],
            "That day has gone. Check the date, and the year.");

  ASSERT_EQ(postForm("/competitions/" + id, {{"action", "add"}, {"weapon", "foil"}, {"gender", "men"}, {"category", "U17"}},
                     token)
                .status,
            200);
  ASSERT_EQ(postForm("/competitions/" + id, {{"action", "publish"}, {"published", "yes"}}, token).body["done"], "changed");
  ASSERT_EQ(postForm("/competitions/" + id, {{"action", "referee"}, {"email", "ref@club.fr"}, {"club", "Lyon"}}, token)
                .body["done"],
            "refereed");

  const auto page = get("/competitions/" + id, token);
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(page.body["competition"]["published"], true);
  EXPECT_EQ(page.body["competition"]["pistes"], (nlohmann::json{"1", "2", "3", "Final"}));
  EXPECT_EQ(page.body["events"][0]["category"], "U17");
  EXPECT_EQ(page.body["organisers"][0]["email"], "owner@club.fr");
  EXPECT_EQ(page.body["referees"][0]["club"], "Lyon");

  // On the event page a referee is here once they have signed in.
  const auto eventId = page.body["events"][0]["id"].get<std::string>();
  const auto eventPath = "/competitions/" + id + "/events/" + eventId;
  EXPECT_EQ(get(eventPath, token).body["referees"][0]["here"], false);
  // The referee sees the competition among those they referee, not as their own.
  const auto referee = signIn("ref@club.fr");
  EXPECT_EQ(get(eventPath, token).body["referees"][0]["here"], true);
  const auto theirs = get("/competitions", referee);
  EXPECT_EQ(theirs.body["competitions"], nlohmann::json::array());
  EXPECT_EQ(theirs.body["refereeing"][0]["id"], id);

  const auto venueId = venue.body["id"].get<std::string>();
  EXPECT_EQ(get("/venues/" + venueId, referee).status, 404);
  EXPECT_EQ(get("/competitions/" + id, referee).status, 404);
  EXPECT_EQ(postForm("/competitions/" + id, {{"action", "delete"}, {"sure", "yes"}}, referee).status, 404);

  EXPECT_EQ(postForm("/competitions/" + id, {{"action", "delete"}}, token).body["problem"], "Tick the box to say you’re sure.");
  EXPECT_EQ(postForm("/competitions/" + id, {{"action", "delete"}, {"sure", "yes"}}, token).body["gone"], true);
  EXPECT_EQ(get("/competitions/" + id, token).status, 404);
}

// Each of these used to answer as if something had changed when nothing had.
TEST_F(OnlineService, OrganiserChangesThatWouldChangeNothingAreRefused) {
  const auto token = signIn("owner@club.fr");
  const auto made = postForm("/competitions", {{"name", "Open"}, {"starts", "2026-04-01"}, {"days", "1"}}, token);
  ASSERT_EQ(made.status, 200) << made.body.dump();
  const auto path = "/competitions/" + made.body["id"].get<std::string>();
  const auto invite = [&](const std::string& email) {
    return postForm(path, {{"action", "invite"}, {"email", email}}, token);
  };
  const auto yourself = invite(" Owner@Club.FR ");
  EXPECT_EQ(yourself.status, 400);
  EXPECT_EQ(yourself.body, (nlohmann::json{{"inviting", "owner@club.fr"}, {"problem", "That’s you: you already run this competition."}}));
  EXPECT_EQ(invite("ann@club.fr").body["done"], "invited");
  EXPECT_EQ(invite("ANN@club.fr").body["problem"], "They already run this competition.");

  const auto page = get(path, token);
  ASSERT_EQ(page.body["organisers"].size(), 2u);
  const auto ownerId = page.body["organisers"][0]["id"].get<std::string>();
  const auto annId = page.body["organisers"][1]["id"].get<std::string>();
  const auto ownerOff = postForm(path, {{"action", "dismiss"}, {"account", ownerId}}, token);
  EXPECT_EQ(ownerOff.status, 400);
  EXPECT_EQ(ownerOff.body["problem"], "Whoever set up the competition stays its organiser.");
  EXPECT_EQ(postForm(path, {{"action", "dismiss"}, {"account", annId}}, token).body["done"], "off");
  EXPECT_EQ(get(path, token).body["organisers"].size(), 1u);
}

TEST_F(OnlineService, ANameOfOnlySpacesIsNoName) {
  const auto token = signIn("new@club.fr");
  const auto spaces = patchJson("/me", {{"name", "   "}}, token);
  EXPECT_EQ(spaces.status, 400);
  EXPECT_EQ(spaces.body["problem"], "Give your name.");
  EXPECT_EQ(get("/me", token).body["name"], "");
  EXPECT_EQ(patchJson("/me", {{"name", " Ann "}}, token).body["account"]["name"], "Ann");
}

TEST_F(OnlineService, UploadFromADeviceKeepsItsIdsAndAPastStart) {
  const auto token = signIn("owner@club.fr");
  const std::string id = "11111111-2222-4333-8444-555555555555";
  const std::string event = "66666666-7777-4888-9999-aaaaaaaaaaaa";
  // Its log arrived first, as when the competition is opened before the upload has finished.
  ASSERT_EQ(postJson("/competitions/" + id + "/log", {{"after", 0}}, token).status, 200);

  const nlohmann::json events = {{{"id", event}, {"weapon", "sabre"}, {"gender", "mixed"}, {"category", "Veteran"}},
                                 {{"id", "bad"}, {"weapon", "sabre"}, {"gender", "men"}, {"category", "Senior"}}};
  const httplib::Params upload{{"id", id},           {"name", "Club night"}, {"venue", "Gym"},
                               {"starts", "2025-11-02"}, {"country", ""},   {"days", "1"},
                               {"events", events.dump()}, {"pistes", "A\nB"}};
  for (int time = 0; time < 2; ++time) {  // an upload sent again changes nothing
    const auto answer = postForm("/competitions", upload, token);
    ASSERT_EQ(answer.status, 200) << answer.body.dump();
    EXPECT_EQ(answer.body["id"], id);
  }
  const auto page = get("/competitions/" + id, token);
  EXPECT_EQ(page.body["competition"]["name"], "Club night");
  EXPECT_EQ(page.body["competition"]["starts"], "2025-11-02");
  EXPECT_EQ(page.body["competition"]["pistes"], (nlohmann::json{"A", "B"}));
  ASSERT_EQ(page.body["events"].size(), 1u);
  EXPECT_EQ(page.body["events"][0]["id"], event);

  const auto other = signIn("other@club.fr");
  EXPECT_EQ(postForm("/competitions", upload, other).status, 400) << "the id is someone else's";

  const std::string venueId = "12121212-3434-4565-8787-909090909090";
  const nlohmann::json screens = {{{"id", "ab12cd34"}, {"name", "Hall"}, {"pistes", {"A"}}, {"mirror", true}}};
  const auto venue = postForm("/venues", {{"id", venueId}, {"name", "Annexe"}, {"screens", screens.dump()}}, token);
  ASSERT_EQ(venue.status, 200) << venue.body.dump();
  EXPECT_EQ(venue.body["id"], venueId);
  EXPECT_EQ(get("/venues/" + venueId, token).body["venue"]["screens"], screens);
}

// Items a new user met: results of an event run elsewhere, a competition fenced already, and a
// venue renamed or deleted under the competitions held there.
TEST_F(OnlineService, ResultsFromElsewhereAFencedCompetitionAndVenueChanges) {
  const auto token = signIn("owner@club.fr");
  const auto old = postForm("/competitions", {{"name", "Autumn Open"}, {"venue", "Salle Boston, Cambridge"},
                                              {"starts", "2025-10-04"}, {"days", "1"}, {"over", "yes"}},
                            token);
  ASSERT_EQ(old.status, 200) << old.body.dump();
  const auto id = old.body["id"].get<std::string>();

  const httplib::Params event{{"action", "add"}, {"weapon", "epee"}, {"gender", "women"}, {"category", "Senior"}};
  auto notXml = event;
  notXml.emplace("results", "Name;Club;Place\n");
  EXPECT_EQ(postForm("/competitions/" + id, notXml, token).body["problem"],
            "That file isn’t the XML of an event’s results. Choose the file saved once the event was over.");
  auto withResults = event;
  withResults.emplace("results", "\xEF\xBB\xBF<?xml version=\"1.0\"?><CompetitionIndividuelle/>");
  const auto added = postForm("/competitions/" + id, withResults, token);
  ASSERT_EQ(added.status, 200) << added.body.dump();
  EXPECT_EQ(added.body["done"], "added");
  // The same event again is refused as any twin is.
  EXPECT_EQ(postForm("/competitions/" + id, withResults, token).status, 400);
  ASSERT_EQ(postForm("/competitions/" + id, {{"action", "add"}, {"weapon", "foil"}, {"gender", "men"}, {"category", "Senior"}},
                     token)
                .status,
            200);
  const auto page = get("/competitions/" + id, token);
  ASSERT_EQ(page.body["events"].size(), 2u);
  EXPECT_EQ(page.body["events"][0]["id"], added.body["id"]);
  EXPECT_EQ(page.body["events"][0]["uploaded"], true);
  EXPECT_EQ(page.body["events"][1]["uploaded"], false);

  const auto pistes = postForm("/competitions/" + id, {{"action", "pistes"}, {"pistes", "Piste A, Piste B"}}, token);
  ASSERT_EQ(pistes.body["done"], "pistes");
  const auto venueId = pistes.body["newVenue"]["id"].get<std::string>();
  EXPECT_EQ(pistes.body["newVenue"]["name"], "Salle Boston, Cambridge");
  ASSERT_EQ(postForm("/venues/" + venueId, {{"action", "details"}, {"name", "Salle Boston"}}, token).status, 200);
  EXPECT_EQ(get("/competitions/" + id, token).body["competition"]["pistes"], (nlohmann::json{"Piste A", "Piste B"}));
  EXPECT_EQ(get("/competitions/" + id, token).body["competition"]["venue"], "Salle Boston");
  ASSERT_EQ(postForm("/venues/" + venueId, {{"action", "delete"}, {"sure", "yes"}}, token).body["gone"], true);
  const auto kept = get("/competitions/" + id, token).body["competition"];
  EXPECT_EQ(kept["place"], nullptr);
  EXPECT_EQ(kept["pistes"], (nlohmann::json{"Piste A", "Piste B"}));
}

TEST_F(OnlineService, MachinesKeepTheLatestStripOfEachPiste) {
  const auto token = signIn("owner@club.fr");
  const auto id = postForm("/competitions", {{"name", "Open"}, {"starts", "2026-04-01"}}, token).body["id"].get<std::string>();
  const auto path = "/competitions/" + id + "/machines";
  auto strip = [](const char* piste, const char* score, double at) {
    return nlohmann::json{{"piste", piste}, {"state", "F"}, {"right", {{"score", score}}}, {"updatedAt", at}};
  };
  EXPECT_EQ(postJson(path, {{"pistes", {strip("Red", "1", 1000), strip(" red ", "2", 2000), strip("", "9", 3000)}}}, token)
                .body["kept"],
            2);
  postJson(path, {{"pistes", {strip("RED", "0", 1500), strip("3", "4", 1000)}}}, token);
  const auto kept = get(path, token);
  ASSERT_EQ(kept.body["pistes"].size(), 2u);
  EXPECT_EQ(kept.body["pistes"][0]["piste"], "3");
  EXPECT_EQ(kept.body["pistes"][1]["right"]["score"], "2") << "an older report does not replace a newer one";
  EXPECT_EQ(postJson(path, {{"pistes", "x"}}, token).status, 400);
  EXPECT_EQ(postJson(path, {{"pistes", nlohmann::json::array()}}, signIn("x@y.fr")).status, 404);
}

TEST_F(OnlineService, LookupsAndPayoutsAnswerEmpty) {
  const auto token = signIn("owner@club.fr");
  EXPECT_EQ(get("/lookup/fencers?q=ana&nation=&weapon=foil").body["fencers"], nlohmann::json::array());
  EXPECT_EQ(get("/lookup/bf/123456").body["member"], nullptr);
  EXPECT_EQ(get("/lookup/ranking/fie").body["ranking"], nullptr);
  EXPECT_EQ(get("/payouts", token).body["payouts"], nlohmann::json::array());
  EXPECT_EQ(get("/payouts").status, 401);
}

// The program itself: it prints where it listens and the codes it would mail.
TEST_F(OnlineService, ProgramPrintsItsAddressAndTheSignInCode) {
  const std::string program = std::string(VARNEL_BINARY_DIR) + "/bin/varnel-service";
  const std::string data = (directory_ / "program").string();
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  std::vector<std::string> arguments{program, "--port", "0", "--data-dir", data};
  std::vector<char*> argv;
  for (auto& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  ASSERT_EQ(::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  FILE* output = ::fdopen(pipeEnds[0], "r");
  auto readLine = [output] {
    char line[256] = {};
    return std::fgets(line, sizeof line, output) == nullptr ? std::string() : std::string(line);
  };

  const auto first = readLine();
  std::smatch match;
  const bool listening = std::regex_search(first, match, std::regex(R"(^varnel-service listening on http://127\.0\.0\.1:(\d+)\n$)"));
  if (listening) {
    httplib::Client client("127.0.0.1", std::stoi(match[1]));
    const auto asked = client.Post("/api/sign-in", R"({"email":"a@b.fr"})", "application/json");
    EXPECT_TRUE(asked && asked->get_header_value("content-type") == "application/json; charset=utf-8");
    const auto printed = readLine();
    EXPECT_TRUE(std::regex_match(printed, std::regex("sign-in code for a@b\\.fr: [0-9]{6}\n"))) << printed;
    const auto code = printed.size() >= 7 ? printed.substr(printed.size() - 7, 6) : std::string();
    const auto confirmed = client.Post("/api/sign-in/code", nlohmann::json{{"email", "a@b.fr"}, {"code", code}}.dump(),
                                       "application/json");
    EXPECT_TRUE(confirmed && confirmed->status == 200);
  }
  ::kill(child, SIGTERM);
  ::waitpid(child, nullptr, 0);
  std::fclose(output);
  EXPECT_TRUE(listening) << first;
}

}  // namespace
}  // namespace varnel::online::testing
