#include <fstream>
#include <regex>
#include <sstream>

#include "tests/service/service_fixture.h"

namespace varnel::online::testing {
namespace {

using SignIn = ServiceFixture;
using namespace std::chrono_literals;

std::string filesOf(const std::filesystem::path& directory) {
  std::string bytes;
  for (const auto& file : std::filesystem::directory_iterator(directory)) {
    std::ifstream stream(file.path(), std::ios::binary);
    bytes += std::string(std::istreambuf_iterator<char>(stream), {});
  }
  return bytes;
}

TEST_F(SignIn, CodeGivesATokenOnceAndTheTokenIsKeptOnlyAsItsHash) {
  ASSERT_EQ(postJson("/sign-in", {{"email", " Ana@Club.FR "}}).status, 200);
  const auto code = lastCode("ana@club.fr");
  EXPECT_TRUE(std::regex_match(code, std::regex("[0-9]{6}")));

  const auto confirmed = postJson("/sign-in/code", {{"email", "ana@club.fr"}, {"code", code}});
  ASSERT_EQ(confirmed.status, 200);
  const auto token = confirmed.body["token"].get<std::string>();
  EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{64}")));
  const auto& account = confirmed.body["account"];
  EXPECT_TRUE(std::regex_match(account["id"].get<std::string>(),
                               std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  EXPECT_EQ(account["email"], "ana@club.fr");
  EXPECT_EQ(account["name"], "");

  EXPECT_EQ(postJson("/sign-in/code", {{"email", "ana@club.fr"}, {"code", code}}).status, 400) << "single use";

  const auto files = filesOf(directory_);
  EXPECT_EQ(files.find(token), std::string::npos);
  EXPECT_EQ(files.find(code), std::string::npos);

  const auto me = get("/me", token);
  ASSERT_EQ(me.status, 200);
  EXPECT_EQ(me.body["id"], account["id"]);
  EXPECT_EQ(me.body["paidEntries"], true);

  const auto named = patchJson("/me", {{"name", "  Ana Lopes "}}, token);
  ASSERT_EQ(named.status, 200);
  EXPECT_EQ(named.body["account"]["name"], "Ana Lopes");

  // Signing in again, however the address is typed, finds the same account with its name.
  postJson("/sign-in", {{"email", "ANA@club.fr"}});
  const auto again =
      postJson("/sign-in/code", {{"email", "ANA@club.fr"}, {"code", lastCode("ana@club.fr")}}).body["token"].get<std::string>();
  EXPECT_EQ(get("/me", again).body["name"], "Ana Lopes");

  EXPECT_EQ(postJson("/sign-out", nlohmann::json::object(), token).status, 200);
  EXPECT_EQ(get("/me", token).status, 401);
  EXPECT_EQ(get("/me", again).status, 200) << "only the token signed out is revoked";
}

TEST_F(SignIn, CodeExpiresAfterFifteenMinutes) {
  postJson("/sign-in", {{"email", "a@b.fr"}});
  const auto code = lastCode("a@b.fr");
  advance(15min);
  const auto late = postJson("/sign-in/code", {{"email", "a@b.fr"}, {"code", code}});
  EXPECT_EQ(late.status, 400);
  EXPECT_EQ(late.body["problem"], "Ask for a new code: that one has expired or was already used.");

  postJson("/sign-in", {{"email", "a@b.fr"}});
  advance(15min - 1ms);
  EXPECT_EQ(postJson("/sign-in/code", {{"email", "a@b.fr"}, {"code", lastCode("a@b.fr")}}).status, 200);
}

TEST_F(SignIn, FiveWrongTriesEndTheCode) {
  postJson("/sign-in", {{"email", "a@b.fr"}});
  const auto code = lastCode("a@b.fr");
  const auto wrong = code == "000000" ? "111111" : "000000";
  for (int attempt = 1; attempt <= 4; ++attempt)
    EXPECT_EQ(postJson("/sign-in/code", {{"email", "a@b.fr"}, {"code", wrong}}).body["problem"],
              "That code isn’t right. Check the email and try again.");
  EXPECT_EQ(postJson("/sign-in/code", {{"email", "a@b.fr"}, {"code", wrong}}).body["problem"],
            "Too many tries with that code. Ask for a new one.");
  EXPECT_EQ(postJson("/sign-in/code", {{"email", "a@b.fr"}, {"code", code}}).status, 400);
}

TEST_F(SignIn, RefusesBadAddressesAndMissingOrUnknownTokens) {
  for (const auto* email : {"", "no-at-sign", "a@b", "a b@c.fr", "@c.fr"})
    EXPECT_EQ(postJson("/sign-in", {{"email", email}}).status, 400) << email;
  EXPECT_EQ(postJson("/sign-in", nlohmann::json::array()).status, 400);
  EXPECT_EQ(postJson("/sign-in/code", {{"email", "never@asked.fr"}, {"code", "123456"}}).status, 400);

  EXPECT_EQ(get("/me").status, 401);
  EXPECT_EQ(get("/me", std::string(64, 'a')).status, 401);
  EXPECT_EQ(get("/competitions", "short").status, 401);
  EXPECT_EQ(patchJson("/me", {{"name", 3}}, signIn("a@b.fr")).status, 400);
}

}  // namespace
}  // namespace varnel::online::testing
