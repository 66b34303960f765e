#include "service/payouts.h"

#include <algorithm>
#include <array>
#include <optional>

#include "core/service/problem.h"
#include "core/service/service_path.h"
#include "core/service/typed_text.h"
#include "service/chance.h"
#include "service/payout_stub.h"

namespace varnel::online {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t longestName = 120;

// The countries the provider pays out in, with the currency each pays in by default.
struct CountryCurrency {
  std::string_view country;
  std::string_view currency;
};
constexpr std::array<CountryCurrency, 24> payoutCountries{{
    {"GB", "gbp"}, {"IE", "eur"}, {"FR", "eur"}, {"DE", "eur"}, {"IT", "eur"}, {"ES", "eur"},
    {"NL", "eur"}, {"BE", "eur"}, {"AT", "eur"}, {"PT", "eur"}, {"FI", "eur"}, {"GR", "eur"},
    {"CH", "chf"}, {"SE", "sek"}, {"NO", "nok"}, {"DK", "dkk"}, {"PL", "pln"}, {"HU", "huf"},
    {"US", "usd"}, {"CA", "cad"}, {"AU", "aud"}, {"NZ", "nzd"}, {"JP", "jpy"}, {"SG", "sgd"},
}};

struct Payout {
  std::string id;
  std::string name;
  std::string country;
  std::string currency;
  std::string providerAccount;  // empty until the setup was first started
  bool ready = false;
};

Json payoutJson(const Payout& payout) {
  return {{"id", payout.id},
          {"name", payout.name},
          {"country", payout.country},
          {"currency", payout.currency},
          {"stripeReady", payout.ready},
          {"stripeAccount", !payout.providerAccount.empty()}};
}

std::string asciiCase(std::string text, bool upper) {
  std::ranges::transform(text, text.begin(), [upper](char letter) {
    if (upper && letter >= 'a' && letter <= 'z') return static_cast<char>(letter - 'a' + 'A');
    if (!upper && letter >= 'A' && letter <= 'Z') return static_cast<char>(letter - 'A' + 'a');
    return letter;
  });
  return text;
}

std::optional<std::string> payoutCountry(std::string_view typed) {
  const auto code = asciiCase(service::trimmed(typed), true);
  const bool known = std::ranges::any_of(payoutCountries, [&](const auto& entry) { return entry.country == code; });
  return known ? std::optional(code) : std::nullopt;
}

std::optional<std::string> payoutCurrency(std::string_view typed) {
  const auto code = asciiCase(service::trimmed(typed), false);
  const bool known = std::ranges::any_of(payoutCountries, [&](const auto& entry) { return entry.currency == code; });
  return known ? std::optional(code) : std::nullopt;
}

// The typed name, or nothing when there is none to keep.
std::optional<std::string> payoutName(const service::Form& form) {
  auto name = service::cutToLength(service::trimmed(service::formText(form, "name")), longestName);
  return name.empty() ? std::nullopt : std::optional(std::move(name));
}

Reply nameMissing() { return refusal("Give the payout account a name."); }

// The account's own payout of that id; another account's reads as missing.
std::optional<Payout> findPayout(Database& database, std::string_view owner, std::string_view id) {
  auto statement = database.prepare(
      "SELECT id, name, country, currency, provider_account, ready FROM payouts WHERE id = ?1 AND owner = ?2");
  statement.bind(1, id).bind(2, owner);
  if (!statement.step()) return std::nullopt;
  return Payout{statement.text(0), statement.text(1), statement.text(2),
                statement.text(3), statement.text(4), statement.integer(5) != 0};
}

// Takes the provider's word on whether the account can take payments. Answers whether it changed.
bool askProvider(Database& database, Payout& payout) {
  if (payout.providerAccount.empty()) return false;
  const bool ready = stubProviderReady(database, payout.providerAccount).value_or(false);
  if (ready == payout.ready) return false;
  payout.ready = ready;
  database.prepare("UPDATE payouts SET ready = ?2 WHERE id = ?1").bind(1, payout.id).bind(2, std::int64_t{ready}).run();
  return true;
}

Reply list(Database& database, std::string_view owner) {
  auto payouts = Json::array();
  auto statement = database.prepare(
      "SELECT id, name, country, currency, provider_account, ready FROM payouts WHERE owner = ?1 ORDER BY position");
  statement.bind(1, owner);
  while (statement.step())
    payouts.push_back(payoutJson(Payout{statement.text(0), statement.text(1), statement.text(2), statement.text(3),
                                        statement.text(4), statement.integer(5) != 0}));
  return Reply{200, {{"payouts", std::move(payouts)}}};
}

Reply create(const PayoutCall& call, const service::Form& form) {
  const auto name = payoutName(form);
  if (!name) return nameMissing();
  const auto country = payoutCountry(service::formText(form, "country"));
  if (!country) return refusal("Choose a country that payouts can be made in.");
  const auto currency = payoutCurrency(service::formText(form, "currency"));
  if (!currency) return refusal("Choose a currency that payouts can be made in.");
  const Payout payout{newUuid(), *name, *country, *currency, "", false};
  call.database
      .prepare("INSERT INTO payouts (id, owner, name, country, currency) VALUES (?1, ?2, ?3, ?4, ?5)")
      .bind(1, payout.id)
      .bind(2, call.account.id)
      .bind(3, payout.name)
      .bind(4, payout.country)
      .bind(5, payout.currency)
      .run();
  return Reply{200, {{"id", payout.id}, {"payout", payoutJson(payout)}}};
}

Reply onboard(const PayoutCall& call, Payout& payout) {
  if (payout.providerAccount.empty()) {
    payout.providerAccount = createStubProviderAccount(call.database);
    call.database.prepare("UPDATE payouts SET provider_account = ?2 WHERE id = ?1")
        .bind(1, payout.id)
        .bind(2, payout.providerAccount)
        .run();
  }
  return Reply{200, {{"url", stubOnboardingAddress(call.origin, payout.providerAccount)}}};
}

Reply refresh(const PayoutCall& call, Payout& payout) {
  if (payout.providerAccount.empty()) return refusal("Connect this payout account with Stripe first.");
  const bool changed = askProvider(call.database, payout);
  Json body{{"payout", payoutJson(payout)}};
  if (changed) body["done"] = "changed";
  return Reply{200, std::move(body)};
}

Reply rename(const PayoutCall& call, Payout& payout, const service::Form& form) {
  const auto name = payoutName(form);
  if (!name) return nameMissing();
  payout.name = *name;
  call.database.prepare("UPDATE payouts SET name = ?2 WHERE id = ?1").bind(1, payout.id).bind(2, payout.name).run();
  return Reply{200, {{"done", "changed"}, {"payout", payoutJson(payout)}}};
}

// Nothing is ever paid through this service, so no payout account has orders that would keep it.
Reply remove(const PayoutCall& call, const Payout& payout, const service::Form& form) {
  if (service::formText(form, "sure") != "yes") return refusal(call.translator.t(service::problems::notSure));
  call.database.prepare("DELETE FROM payouts WHERE id = ?1").bind(1, payout.id).run();
  return Reply{200, {{"gone", true}}};
}

Reply act(const PayoutCall& call, Payout& payout, const service::Form& form) {
  const auto action = service::formText(form, "action");
  if (action == "onboard") return onboard(call, payout);
  if (action == "refresh") return refresh(call, payout);
  if (action == "rename") return rename(call, payout, form);
  if (action == "delete") return remove(call, payout, form);
  return refusal(call.translator.t(service::problems::notFound));
}

}  // namespace

void preparePayouts(Database& database) {
  database.execute(R"sql(
CREATE TABLE IF NOT EXISTS payouts (
  position INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, owner TEXT NOT NULL, name TEXT NOT NULL,
  country TEXT NOT NULL, currency TEXT NOT NULL, provider_account TEXT NOT NULL DEFAULT '',
  ready INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS payouts_owners ON payouts (owner);
)sql");
  prepareStubProvider(database);
}

Reply answerPayouts(const PayoutCall& call, std::string_view path, const service::ServiceRequest& request) {
  const auto segments = service::pathSegments(path);
  const bool change = service::changeOf(request) == service::Change::Yes;
  Transaction transaction(call.database);
  Reply reply;
  if (segments.size() == 1) {
    reply = change ? create(call, request.form) : list(call.database, call.account.id);
  } else if (auto payout = service::isRecordId(segments[1])
                               ? findPayout(call.database, call.account.id, segments[1])
                               : std::nullopt;
             !payout) {
    reply = goneReply();
  } else if (segments.size() > 2) {
    reply = Reply{404, {{"problem", call.translator.t(service::problems::notFound)}}};
  } else if (change) {
    reply = act(call, *payout, request.form);
  } else {
    // Coming back from the provider's setup pages: its word is asked at once, so the page
    // shows the status the organiser has just finished.
    if (service::formText(request.form, "connected") == "1") askProvider(call.database, *payout);
    reply = Reply{200, {{"payout", payoutJson(*payout)},
                        // This service has no connection to the provider; its stand-in plays it.
                        {"stripeOn", false},
                        {"stripeStub", true}}};
  }
  transaction.commit();
  return reply;
}

}  // namespace varnel::online
