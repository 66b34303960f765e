#include "tests/service/service_fixture.h"

namespace varnel::online::testing {
namespace {

using LogExchange = ServiceFixture;

const std::string competition = "0b6f3c1e-8a2d-4f5b-9c7e-1d2a3b4c5d6e";
const std::string logPath = "/competitions/" + competition + "/log";

nlohmann::json entry(const std::string& id, const std::string& key, nlohmann::json value) {
  return {{"id", id}, {"key", key}, {"value", std::move(value)}, {"replaces", nlohmann::json::array()},
          {"at", "2026-03-01T10:00:00.000Z"}};
}

std::vector<std::string> idsOf(const nlohmann::json& entries) {
  std::vector<std::string> ids;
  for (const auto& element : entries) ids.push_back(element["id"]);
  return ids;
}

TEST_F(LogExchange, TwoDevicesMergeWithoutRepeatsAndFollowTheCursor) {
  const auto owner = signIn("owner@club.fr");
  const auto helper = signIn("helper@club.fr");
  const auto a1 = entry("acc.dev1/000001", "event/e1/present/f1", true);
  const auto a2 = entry("acc.dev1/000002", "event/e1/present/f2", false);

  // The first exchange makes the competition for the account that sends it.
  const auto first = postJson(logPath, {{"after", 0}, {"entries", {a1, a2}}}, owner);
  ASSERT_EQ(first.status, 200) << first.body.dump();
  EXPECT_EQ(idsOf(first.body["entries"]), (std::vector<std::string>{"acc.dev1/000001", "acc.dev1/000002"}));
  EXPECT_EQ(first.body["entries"][0], a1);
  EXPECT_EQ(first.body["refused"], nlohmann::json::array());
  EXPECT_EQ(first.body["events"], nlohmann::json::array());
  const auto cursor = first.body["next"].get<int>();

  EXPECT_EQ(postJson(logPath, {{"after", 0}, {"entries", nlohmann::json::array()}}, helper).status, 404)
      << "not invited yet";
  ASSERT_EQ(postForm("/competitions/" + competition, {{"action", "invite"}, {"email", "Helper@club.fr"}}, owner).status,
            200);

  // The second device sends one of its own and repeats one it was given.
  const auto b1 = entry("acc.dev2/000001", "event/e1/present/f1", false);
  const auto second = postJson(logPath, {{"after", 0}, {"entries", {b1, a2}}}, helper);
  ASSERT_EQ(second.status, 200);
  EXPECT_EQ(idsOf(second.body["entries"]),
            (std::vector<std::string>{"acc.dev1/000001", "acc.dev1/000002", "acc.dev2/000001"}));

  const auto third = postJson(logPath, {{"after", cursor}, {"entries", {a1}}}, owner);
  EXPECT_EQ(idsOf(third.body["entries"]), (std::vector<std::string>{"acc.dev2/000001"}));
  EXPECT_EQ(third.body["next"], second.body["next"]);

  const auto quiet = postJson(logPath, {{"after", third.body["next"]}}, owner);
  EXPECT_EQ(quiet.body["entries"], nlohmann::json::array());
  EXPECT_EQ(quiet.body["next"], third.body["next"]);
}

TEST_F(LogExchange, RefusesEntriesThatAreNotLogEntriesAndKeepsTheRest) {
  const auto token = signIn("owner@club.fr");
  auto noValue = entry("acc.dev1/000002", "event/e1/present/f1", true);
  noValue.erase("value");
  const auto answer = postJson(logPath,
                               {{"after", 0},
                                {"entries",
                                 {entry("acc.dev1/000001", "event/e1/present/f1", true), noValue,
                                  entry("no-sequence", "event/e1/present/f1", true),
                                  entry("acc.dev1/000003", "pools", 1),
                                  {{"id", "acc.dev1/000004"}, {"key", "event/e1/x"}, {"value", 1}, {"replaces", "a"}},
                                  "not an object", {{"key", "event/e1/x"}, {"value", 1}}}}},
                               token);
  ASSERT_EQ(answer.status, 200);
  EXPECT_EQ(idsOf(answer.body["entries"]), (std::vector<std::string>{"acc.dev1/000001"}));
  EXPECT_EQ(answer.body["refused"],
            (nlohmann::json{"acc.dev1/000002", "no-sequence", "acc.dev1/000003", "acc.dev1/000004"}));
}

TEST_F(LogExchange, RefusesMalformedRequestsAndStrangers) {
  const auto owner = signIn("owner@club.fr");
  const auto stranger = signIn("stranger@club.fr");
  ASSERT_EQ(postJson(logPath, {{"after", 0}}, owner).status, 200);

  struct Case {
    nlohmann::json body;
    int status;
  };
  for (const auto& [body, status] : std::vector<Case>{{nlohmann::json::array(), 400},
                                                       {{{"after", -1}}, 400},
                                                       {{{"after", "3"}}, 400},
                                                       {{{"entries", {{"k", 1}}}}, 400},
                                                       {{{"entries", "x"}}, 400}})
    EXPECT_EQ(postJson(logPath, body, owner).status, status) << body.dump();

  EXPECT_EQ(postJson(logPath, {{"after", 0}}, stranger).status, 404);
  EXPECT_EQ(get("/competitions/" + competition, stranger).status, 404);
  EXPECT_EQ(postJson("/competitions/not-an-id/log", {{"after", 0}}, owner).status, 404);
  EXPECT_EQ(postJson(logPath, {{"after", 0}}).status, 401);
}

TEST_F(LogExchange, AnswerNamesTheEventsTheCompetitionStillHas) {
  const auto token = signIn("owner@club.fr");
  const auto made = postForm("/competitions", {{"name", "Open"}, {"starts", "2026-04-01"}, {"days", "1"}}, token);
  ASSERT_EQ(made.status, 200);
  const auto id = made.body["id"].get<std::string>();
  const auto added = postForm("/competitions/" + id,
                              {{"action", "add"}, {"weapon", "epee"}, {"gender", "women"}, {"category", "Senior"}}, token);
  ASSERT_EQ(added.status, 200);
  const auto answer = postJson("/competitions/" + id + "/log", {{"after", 0}}, token);
  EXPECT_EQ(answer.body["events"], nlohmann::json::array({added.body["id"]}));
}

}  // namespace
}  // namespace varnel::online::testing
