#include <regex>
#include <string>

#include "tests/service/service_fixture.h"

namespace varnel::online::testing {
namespace {

using Payouts = ServiceFixture;

// The path of an address this service handed out, so the test client can open it.
std::string pathOf(const std::string& address) {
  const auto start = address.find("/payouts-stub/");
  return start == std::string::npos ? address : address.substr(start);
}

TEST_F(Payouts, AccountIsMadeConnectedThroughTheStandInAndBecomesReadyOnRefresh) {
  const auto token = signIn("owner@club.fr");
  // A freshly signed-in account has paid entries on and no payout accounts yet.
  EXPECT_EQ(get("/me", token).body["paidEntries"], true);
  EXPECT_EQ(get("/payouts", token).body["payouts"], nlohmann::json::array());

  // The padded name, lower-case country and upper-case currency show how creation normalises
  // input: the expected record below has the name trimmed, the country upper-cased and the
  // currency lower-cased.
  const auto made = postForm("/payouts", {{"name", "  Salle d’armes  "}, {"country", "ch"}, {"currency", "CHF"}}, token);
  ASSERT_EQ(made.status, 200) << made.body.dump();
  const auto id = made.body["id"].get<std::string>();
  // stripeAccount stays false until an onboard action links a provider account, and stripeReady
  // stays false until a refresh sees setup finished.
  const nlohmann::json fresh = {{"id", id},          {"name", "Salle d’armes"}, {"country", "CH"},
                                {"currency", "chf"}, {"stripeReady", false},    {"stripeAccount", false}};
  EXPECT_EQ(made.body["payout"], fresh);
  EXPECT_EQ(get("/payouts", token).body["payouts"], nlohmann::json::array({fresh}));
  const auto page = get("/payouts/" + id, token);
  EXPECT_EQ(page.body, (nlohmann::json{{"payout", fresh}, {"stripeOn", false}, {"stripeStub", true}}));

  const auto onboarded = postForm("/payouts/" + id, {{"action", "onboard"}}, token);
  ASSERT_EQ(onboarded.status, 200) << onboarded.body.dump();
  const auto url = onboarded.body["url"].get<std::string>();
  EXPECT_TRUE(std::regex_match(url, std::regex(R"(http://127\.0\.0\.1:\d+/payouts-stub/acct_stub_[0-9a-f]{24}/onboard)")))
      << url;
  EXPECT_EQ(postForm("/payouts/" + id, {{"action", "onboard"}}, token).body["url"], url)
      << "continuing the setup keeps the provider account";
  EXPECT_EQ(get("/payouts/" + id, token).body["payout"]["stripeAccount"], true);

  // Refreshing before the setup page was visited leaves readiness false, and an answer with
  // nothing changed carries no done key.
  const auto early = postForm("/payouts/" + id, {{"action", "refresh"}}, token);
  EXPECT_EQ(early.body["payout"]["stripeReady"], false);
  EXPECT_FALSE(early.body.contains("done")) << "nothing changed";

  // The setup page answers with HTML rather than JSON, so the raw httplib result is checked
  // instead of going through answerOf.
  const auto setup = client_->Get(pathOf(url).c_str());
  ASSERT_TRUE(setup);
  EXPECT_EQ(setup->status, 200);
  EXPECT_NE(setup->body.find("Setup finished"), std::string::npos);
  EXPECT_EQ(get("/payouts/" + id, token).body["payout"]["stripeReady"], false) << "a plain read does not ask the provider";

  const auto refreshed = postForm("/payouts/" + id, {{"action", "refresh"}}, token);
  EXPECT_EQ(refreshed.body["done"], "changed");
  EXPECT_EQ(refreshed.body["payout"]["stripeReady"], true);
  EXPECT_EQ(get("/payouts", token).body["payouts"][0]["stripeReady"], true);

  const auto renamed = postForm("/payouts/" + id, {{"action", "rename"}, {"name", "Club de Genève"}}, token);
  EXPECT_EQ(renamed.body["done"], "changed");
  EXPECT_EQ(get("/payouts/" + id, token).body["payout"]["name"], "Club de Genève");

  // Deletion needs sure=yes; afterwards both the record's own route and the list treat it as gone.
  const auto deleted = postForm("/payouts/" + id, {{"action", "delete"}, {"sure", "yes"}}, token);
  EXPECT_EQ(deleted.status, 200);
  EXPECT_EQ(deleted.body["gone"], true);
  EXPECT_EQ(get("/payouts/" + id, token).body["gone"], true);
  EXPECT_EQ(get("/payouts", token).body["payouts"], nlohmann::json::array());
}

TEST_F(Payouts, ReturningFromTheProviderAsksItAtOnce) {
  const auto token = signIn("owner@club.fr");
  const auto id = postForm("/payouts", {{"name", "Club"}, {"country", "GB"}, {"currency", "gbp"}}, token)
                      .body["id"]
                      .get<std::string>();
  const auto url = postForm("/payouts/" + id, {{"action", "onboard"}}, token).body["url"].get<std::string>();
  ASSERT_TRUE(client_->Get(pathOf(url).c_str()));
  EXPECT_EQ(get("/payouts/" + id + "?connected=1", token).body["payout"]["stripeReady"], true);
}

TEST_F(Payouts, RefusalsSayWhatIsWrong) {
  const auto token = signIn("owner@club.fr");
  // Each case pairs a form with the exact problem text that the 400 answer must carry.
  struct Case {
    httplib::Params form;
    std::string problem;
  };
  // A missing name and a whitespace-only name give the same problem, as do an unknown country and
  // a missing one.
  const Case creations[] = {
      {{{"country", "GB"}, {"currency", "gbp"}}, "Give the payout account a name."},
      {{{"name", " \t "}, {"country", "GB"}, {"currency", "gbp"}}, "Give the payout account a name."},
      {{{"name", "Club"}, {"country", "XX"}, {"currency", "gbp"}}, "Choose a country that payouts can be made in."},
      {{{"name", "Club"}, {"currency", "gbp"}}, "Choose a country that payouts can be made in."},
      {{{"name", "Club"}, {"country", "GB"}, {"currency", "btc"}}, "Choose a currency that payouts can be made in."},
  };
  for (const auto& [form, problem] : creations) {
    const auto answer = postForm("/payouts", form, token);
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.body["problem"], problem);
  }
  EXPECT_EQ(get("/payouts", token).body["payouts"], nlohmann::json::array()) << "nothing refused was kept";

  // A 130-character name is accepted and cut to 120 characters rather than refused.
  const auto id = postForm("/payouts", {{"name", std::string(130, 'x')}, {"country", "JP"}, {"currency", "jpy"}}, token)
                      .body["id"]
                      .get<std::string>();
  EXPECT_EQ(get("/payouts/" + id, token).body["payout"]["name"], std::string(120, 'x'));
  // Refresh is refused before any onboard step, and an unknown action or an empty form answers Not
  // found with status 400, not 404.
  const Case actions[] = {
      {{{"action", "rename"}, {"name", ""}}, "Give the payout account a name."},
      {{{"action", "delete"}}, "Tick the box to say you’re sure."},
      {{{"action", "refresh"}}, "Connect this payout account with Stripe first."},
      {{{"action", "transfer"}}, "Not found"},
      {{}, "Not found"},
  };
  for (const auto& [form, problem] : actions) {
    const auto answer = postForm("/payouts/" + id, form, token);
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.body["problem"], problem);
  }
  // None of the refused actions, the empty rename included, touched the stored name.
  EXPECT_EQ(get("/payouts/" + id, token).body["payout"]["name"], std::string(120, 'x'));
}

TEST_F(Payouts, EachAccountSeesOnlyItsOwn) {
  const auto owner = signIn("owner@club.fr");
  const auto other = signIn("other@club.fr");
  const auto id = postForm("/payouts", {{"name", "Club"}, {"country", "FR"}, {"currency", "eur"}}, owner)
                      .body["id"]
                      .get<std::string>();

  EXPECT_EQ(get("/payouts", other).body["payouts"], nlohmann::json::array());
  // Every route on another account's payout and a read of an id that does not exist give the same
  // 404 with gone, so the answer does not show whether the record exists.
  for (const auto& answer : {get("/payouts/" + id, other),
                             postForm("/payouts/" + id, {{"action", "rename"}, {"name", "Mine"}}, other),
                             postForm("/payouts/" + id, {{"action", "delete"}, {"sure", "yes"}}, other),
                             postForm("/payouts/" + id, {{"action", "onboard"}}, other),
                             get("/payouts/not-an-id", owner)}) {
    EXPECT_EQ(answer.status, 404);
    EXPECT_EQ(answer.body["gone"], true);
  }
  EXPECT_EQ(get("/payouts/" + id, owner).body["payout"]["name"], "Club");
  // No orders route exists under a payout account, and the list itself needs a token.
  EXPECT_EQ(get("/payouts/" + id + "/orders", owner).status, 404);
  EXPECT_EQ(get("/payouts").status, 401);

  const auto unknown = client_->Get("/payouts-stub/acct_stub_000000000000000000000000/onboard");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  // A forged Host header is not handed back as the setup address.
  const auto forged = answerOf(client_->Post(("/api/payouts/" + id).c_str(),
                                             {{"authorization", "Bearer " + owner}, {"host", "x\"/><script>"}},
                                             "action=onboard", "application/x-www-form-urlencoded"));
  // Only the fixed loopback prefix is checked, because the port in the address is ephemeral.
  EXPECT_TRUE(forged.body["url"].get<std::string>().starts_with("http://127.0.0.1:")) << forged.body.dump();
}

}  // namespace
}  // namespace varnel::online::testing
