/*
 * Checks the sign-in flow against the fixture's service: a six-digit code sent to an address gives
 * a 64-hex-digit token once, neither appears in the data files, codes expire, and asking and
 * guessing are limited per client and per address. It also checks that stored code hashes are
 * keyed with the service's own secret and that a token lasts while used. Time moves only through
 * the fixture's advance, so each expiry is tested at its exact edge. Second clients come from
 * postFrom on other loopback addresses, which the service counts as separate clients.
 */
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include <set>

#include "service/chance.h"
#include "service/server_secret.h"
#include "service/tokens.h"
#include "tests/service/raw_http.h"
#include "tests/service/service_fixture.h"

namespace varnel::online::testing {
namespace {

using SignIn = ServiceFixture;
using namespace std::chrono_literals;

// Joins the raw bytes of each entry directly in the directory, without descending into subfolders,
// so one search can look for a value written in plain form.
std::string filesOf(const std::filesystem::path& directory) {
  std::string bytes;
  for (const auto& file : std::filesystem::directory_iterator(directory)) {
    std::ifstream stream(file.path(), std::ios::binary);
    bytes += std::string(std::istreambuf_iterator<char>(stream), {});
  }
  return bytes;
}

TEST_F(SignIn, CodeGivesATokenOnceAndTheTokenIsKeptOnlyAsItsHash) {
  // The address is trimmed and lower-cased, so the code is filed under the normalised form.
  ASSERT_EQ(postJson("/sign-in", {{"email", " Ana@Club.FR "}}).status, 200);
  const auto code = lastCode("ana@club.fr");
  EXPECT_TRUE(std::regex_match(code, std::regex("[0-9]{6}")));

  const auto confirmed = postJson("/sign-in/code", {{"email", "ana@club.fr"}, {"code", code}});
  ASSERT_EQ(confirmed.status, 200);
  const auto token = confirmed.body["token"].get<std::string>();
  EXPECT_TRUE(std::regex_match(token, std::regex("[0-9a-f]{64}")));
  const auto& account = confirmed.body["account"];
  // The account id has the shape of a random version-4 UUID.
  EXPECT_TRUE(std::regex_match(account["id"].get<std::string>(),
                               std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  EXPECT_EQ(account["email"], "ana@club.fr");
  EXPECT_EQ(account["name"], "");

  EXPECT_EQ(postJson("/sign-in/code", {{"email", "ana@club.fr"}, {"code", code}}).status, 400) << "single use";

  // A plain search through every file's bytes; finding either value would mean it was stored as it
  // is.
  const auto files = filesOf(directory_);
  EXPECT_EQ(files.find(token), std::string::npos);
  EXPECT_EQ(files.find(code), std::string::npos);

  const auto me = get("/me", token);
  ASSERT_EQ(me.status, 200);
  EXPECT_EQ(me.body["id"], account["id"]);
  EXPECT_EQ(me.body["paidEntries"], true);

  // The name is trimmed before it is stored.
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
  // Exactly fifteen minutes after it was issued, the code is already refused.
  advance(15min);
  const auto late = postJson("/sign-in/code", {{"email", "a@b.fr"}, {"code", code}});
  EXPECT_EQ(late.status, 400);
  EXPECT_EQ(late.body["problem"], "Ask for a new code: that one has expired or was already used.");

  postJson("/sign-in", {{"email", "a@b.fr"}});
  // One millisecond short of fifteen minutes a fresh code still works, so the lifetime ends
  // exactly at fifteen minutes.
  advance(15min - 1ms);
  EXPECT_EQ(postJson("/sign-in/code", {{"email", "a@b.fr"}, {"code", lastCode("a@b.fr")}}).status, 200);
}

// One client asked for thousands of codes for someone else's address, each new code giving five
// fresh tries and replacing the code on its way to that person.
TEST_F(SignIn, OneClientAskingAndGuessingIsHeldBackAndTheOwnersCodeStillWorks) {
  const std::string victim = "victim@club.fr";
  const auto asked = postFrom(port(), "127.0.0.2", "/api/sign-in", R"({"email":"victim@club.fr"})");
  ASSERT_TRUE(asked.starts_with("HTTP/1.1 200 ")) << asked;
  const auto victimsCode = lastCode(victim);

  std::map<int, int> codeAnswers;
  std::set<std::string> codeProblems;
  for (int request = 0; request < 4000; ++request) {
    const auto answer = postJson("/sign-in", {{"email", victim}});
    ++codeAnswers[answer.status];
    if (answer.status != 200) codeProblems.insert(answer.body.value("problem", ""));
  }
  // With the owner's code already sent, this client gets codesPerAddress - 1 more before every
  // further request answers 429, so of 4000 requests 4000 - (codesPerAddress - 1) are refused.
  EXPECT_EQ(codeAnswers[200], codesPerAddress - 1);
  EXPECT_EQ(codeAnswers[429], 4000 - (codesPerAddress - 1));
  EXPECT_EQ(codeProblems, std::set<std::string>{
                              "Too many codes were sent to that address. Use one already sent, or try again in an hour."});

  const auto sent = codesSent(victim);
  std::map<int, int> guessAnswers;
  std::set<std::string> guessProblems;
  int guessed = 0;
  // Skips every code actually sent so each of the 20,000 guesses is wrong; the first
  // wrongCodesPerClient answer 400 and all the rest 429.
  for (int guess = 0; guessed < 20000; ++guess) {
    char code[16];
    std::snprintf(code, sizeof code, "%06d", guess);
    if (std::ranges::find(sent, code) != sent.end()) continue;
    ++guessed;
    const auto answer = postJson("/sign-in/code", {{"email", victim}, {"code", code}});
    ++guessAnswers[answer.status];
    guessProblems.insert(answer.body.value("problem", ""));
  }
  EXPECT_EQ(guessAnswers[400], wrongCodesPerClient);
  EXPECT_EQ(guessAnswers[429], 20000 - wrongCodesPerClient);
  EXPECT_EQ(guessProblems, (std::set<std::string>{"That code isn’t right. Check the email and try again.",
                                                  "Too many wrong codes from here. Try again in an hour."}));
  EXPECT_EQ(postJson("/sign-in", {{"email", "other@club.fr"}}).status, 200) << "asking for another address is fine";
  EXPECT_EQ(postJson("/sign-in/code", {{"email", "other@club.fr"}, {"code", lastCode("other@club.fr")}}).status, 429)
      << "but no code is checked from here within the hour";

  // The owner's code, sent before all the later ones, still signs in from its own client, so the
  // later codes did not replace it and this client's lock does not reach it.
  const auto confirmed = postFrom(port(), "127.0.0.2", "/api/sign-in/code",
                                  nlohmann::json{{"email", victim}, {"code", victimsCode}}.dump());
  EXPECT_TRUE(confirmed.starts_with("HTTP/1.1 200 ")) << confirmed;
  EXPECT_NE(bodyOf(confirmed).find("\"token\""), std::string::npos);

  // After one full signInWindow both of this client's limits have lapsed.
  advance(signInWindow);
  EXPECT_EQ(postJson("/sign-in", {{"email", victim}}).status, 200) << "an hour later the client may ask again";
  EXPECT_EQ(postJson("/sign-in/code", {{"email", victim}, {"code", lastCode(victim)}}).status, 200);
}

// Guessing from many clients at once locks the address for the hour instead, even for its owner.
TEST_F(SignIn, ManyClientsGuessingLockTheAddressForAnHour) {
  postJson("/sign-in", {{"email", "a@b.fr"}});
  const auto code = lastCode("a@b.fr");
  // Picks a wrong code that cannot equal the real one.
  const auto wrong = code == "000000" ? std::string("111111") : std::string("000000");
  const auto guess = nlohmann::json{{"email", "a@b.fr"}, {"code", wrong}}.dump();
  // Three clients each send exactly wrongCodesPerClient wrong guesses, all answered 400, so the
  // lock that follows comes from the count kept for the address.
  for (const auto* client : {"127.0.0.2", "127.0.0.3", "127.0.0.4"})
    for (int attempt = 0; attempt < wrongCodesPerClient; ++attempt)
      EXPECT_TRUE(postFrom(port(), client, "/api/sign-in/code", guess).starts_with("HTTP/1.1 400 ")) << client;
  const auto locked = postJson("/sign-in/code", {{"email", "a@b.fr"}, {"code", code}});
  EXPECT_EQ(locked.status, 429);
  EXPECT_EQ(locked.body["problem"], "Too many wrong codes for that address. Try again in an hour.");
  // One second before the window ends the address is still locked even for the right code; at the
  // window's end a new code works.
  advance(signInWindow - 1s);
  EXPECT_EQ(postJson("/sign-in/code", {{"email", "a@b.fr"}, {"code", code}}).status, 429);
  advance(1s);
  postJson("/sign-in", {{"email", "a@b.fr"}});
  EXPECT_EQ(postJson("/sign-in/code", {{"email", "a@b.fr"}, {"code", lastCode("a@b.fr")}}).status, 200);
}

// The stored hash is keyed with the secret the service made in its data folder on first start.
TEST_F(SignIn, CodesAreKeptAsAHashKeyedWithTheServicesOwnSecret) {
  postJson("/sign-in", {{"email", "a@b.fr"}});
  const auto code = lastCode("a@b.fr");
  // The secret file holds exactly ServerSecret::size bytes and may be read and written only by its
  // owner.
  const auto secretFile = directory_ / "secret.key";
  ASSERT_TRUE(std::filesystem::exists(secretFile));
  EXPECT_EQ(std::filesystem::file_size(secretFile), ServerSecret::size);
  EXPECT_EQ(std::filesystem::status(secretFile).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  // Reads the stored hash straight from the service's database to compare it with hashes made
  // here.
  auto opened = Database::open(directory_);
  auto& database = std::get<Database>(opened);
  auto read = database.prepare("SELECT code_hash FROM pending_codes WHERE email = 'a@b.fr'");
  ASSERT_TRUE(read.step());
  const auto stored = read.text(0);
  // Not a plain SHA-256 of address and code: the stored value is the keyed hash of address, NUL
  // byte and code, loading the secret again gives the same key, and a fresh folder gets a
  // different secret.
  EXPECT_NE(stored, sha256Hex("a@b.fr:" + code));
  const auto secret = std::get<ServerSecret>(ServerSecret::loadOrMake(directory_));
  EXPECT_EQ(stored, secret.keyedHashHex(std::string("a@b.fr") + '\0' + code)) << "the same secret when read again";
  const auto another = directory_ / "another";
  std::filesystem::create_directories(another);
  EXPECT_NE(std::get<ServerSecret>(ServerSecret::loadOrMake(another)).keyedHashHex(std::string("a@b.fr") + '\0' + code),
            stored);
}

// Each use renews the lifetime: three gaps of tokenLifetime minus an hour each still pass, then
// one full lifetime unused ends it.
TEST_F(SignIn, ATokenLastsWhileItIsUsedAndEndsAfterItsLifetimeUnused) {
  const auto token = signIn("a@b.fr");
  for (int use = 0; use < 3; ++use) {
    advance(tokenLifetime - 1h);
    EXPECT_EQ(get("/me", token).status, 200) << "use " << use;
  }
  advance(tokenLifetime);
  EXPECT_EQ(get("/me", token).status, 401);
  EXPECT_EQ(get("/me", token).status, 401) << "and stays ended";
}

TEST_F(SignIn, RefusesBadAddressesAndMissingOrUnknownTokens) {
  // An empty address, one without an at sign, one without a dot after it, one with a space and one
  // with nothing before the at sign are each refused.
  for (const auto* email : {"", "no-at-sign", "a@b", "a b@c.fr", "@c.fr"})
    EXPECT_EQ(postJson("/sign-in", {{"email", email}}).status, 400) << email;
  EXPECT_EQ(postJson("/sign-in", nlohmann::json::array()).status, 400);
  EXPECT_EQ(postJson("/sign-in/code", {{"email", "never@asked.fr"}, {"code", "123456"}}).status, 400);

  EXPECT_EQ(get("/me").status, 401);
  // A well-shaped 64-character token that was never issued is refused like a missing one, as is a
  // short one on another route.
  EXPECT_EQ(get("/me", std::string(64, 'a')).status, 401);
  EXPECT_EQ(get("/competitions", "short").status, 401);
  // A name that is not a string is refused with 400.
  EXPECT_EQ(patchJson("/me", {{"name", 3}}, signIn("a@b.fr")).status, 400);
}

}  // namespace
}  // namespace varnel::online::testing
