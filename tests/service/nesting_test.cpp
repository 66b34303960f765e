// Bodies nested far deeper than any real request: each is refused, and the service answers on.
#include "tests/service/service_fixture.h"

namespace varnel::online::testing {
namespace {

using Nesting = ServiceFixture;

std::string nested(std::size_t depth, std::string_view inner = "1") {
  return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

nlohmann::json logEntry(const std::string& id, const std::string& key, nlohmann::json value) {
  return {{"id", id}, {"key", key}, {"value", std::move(value)}, {"replaces", nlohmann::json::array()}, {"at", ""}};
}

// The attacks as they were made: ~200 KB bodies nested 100 000 levels at the log, the machines and
// a JSON form (and at sign-in, which needs no token and takes 64 KiB at most, so its attack nests
// 30 000 levels to pass the size limit and meet the nesting one), each answered 400 with the plain
// text.
TEST_F(Nesting, RefusesBodiesNestedTooDeeplyAndAnswersOn) {
  const auto token = signIn("owner@club.fr");
  const auto id = postForm("/competitions", {{"name", "Open"}, {"starts", "2026-04-01"}}, token).body["id"].get<std::string>();
  const std::string deep = nested(100'000);
  ASSERT_GE(deep.size(), 200'000u);
  const std::pair<std::string, std::string> attacks[] = {
      {"/competitions/" + id + "/log", R"({"after":0,"entries":[{"id":"acc.dev1/000001","key":"event/e/x","value":)" + deep + "}]}"},
      {"/competitions/" + id + "/machines", R"({"pistes":[{"piste":"1","right":)" + deep + "}]}"},
      {"/competitions/" + id, R"({"action":"rename","name":)" + deep + "}"},
      {"/competitions", R"({"name":)" + deep + "}"},
      {"/sign-in", R"({"email":)" + nested(30'000) + "}"},
  };
  for (const auto& [path, body] : attacks) {
    SCOPED_TRACE(path);
    const auto answer = answerOf(client_->Post(("/api" + path).c_str(), bearer(token), body, "application/json"));
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.body["problem"], "The data is nested too deeply");
    EXPECT_EQ(get("/competitions/" + id, token).status, 200);
  }

  // A form's brackets are its fields' text, not nesting.
  const auto form = postForm("/competitions", {{"name", std::string(200, '[')}, {"starts", "2026-04-01"}}, token);
  EXPECT_NE(form.body.value("problem", ""), "The data is nested too deeply") << form.body.dump();
}

// Within the body's bound, a version whose value nests deeper than a device's store takes is
// refused by id; the others are kept.
TEST_F(Nesting, RefusesLogVersionsNestedDeeperThanAStoreTakes) {
  const auto token = signIn("owner@club.fr");
  const auto path = "/competitions/0b6f3c1e-8a2d-4f5b-9c7e-1d2a3b4c5d6e/log";
  const auto answer = postJson(path,
                               {{"after", 0},
                                {"entries",
                                 {logEntry("acc.dev1/000001", "event/e/x", nlohmann::json::parse(nested(56))),
                                  logEntry("acc.dev1/000002", "event/e/y", nlohmann::json::parse(nested(57)))}}},
                               token);
  ASSERT_EQ(answer.status, 200) << answer.body.dump();
  ASSERT_EQ(answer.body["entries"].size(), 1u);
  EXPECT_EQ(answer.body["entries"][0]["id"], "acc.dev1/000001");
  EXPECT_EQ(answer.body["refused"], nlohmann::json{"acc.dev1/000002"});
}

}  // namespace
}  // namespace varnel::online::testing
