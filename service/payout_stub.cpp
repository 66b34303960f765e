#include "service/payout_stub.h"

#include "service/chance.h"

namespace varnel::online {
namespace {

constexpr std::string_view accountPrefix = "acct_stub_";

std::string page(std::string_view title, std::string_view text) {
  std::string html =
      "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";
  html += title;
  html += "</title><style>body{font-family:system-ui,sans-serif;max-width:32rem;margin:4rem auto;padding:0 1rem}"
          "</style></head><body><main><h1>";
  html += title;
  html += "</h1><p>";
  html += text;
  html += "</p></main></body></html>\n";
  return html;
}

}  // namespace

void prepareStubProvider(Database& database) {
  database.execute(
      "CREATE TABLE IF NOT EXISTS stub_provider_accounts (id TEXT PRIMARY KEY, ready INTEGER NOT NULL DEFAULT 0)");
}

std::string createStubProviderAccount(Database& database) {
  auto id = std::string(accountPrefix) + randomHex(12);
  database.prepare("INSERT INTO stub_provider_accounts (id, ready) VALUES (?1, 0)").bind(1, id).run();
  return id;
}

std::string stubOnboardingAddress(std::string_view origin, std::string_view account) {
  return std::string(origin) + "/payouts-stub/" + std::string(account) + "/onboard";
}

std::optional<bool> stubProviderReady(Database& database, std::string_view account) {
  auto statement = database.prepare("SELECT ready FROM stub_provider_accounts WHERE id = ?1");
  statement.bind(1, account);
  if (!statement.step()) return std::nullopt;
  return statement.integer(0) != 0;
}

StubPage finishStubOnboarding(Database& database, std::string_view account) {
  if (!stubProviderReady(database, account))
    return {404, page("Setup link not found", "This setup link is not known. Start again from Varnel.")};
  database.prepare("UPDATE stub_provider_accounts SET ready = 1 WHERE id = ?1").bind(1, account).run();
  return {200, page("Setup finished", "You can close this tab and go back to Varnel.")};
}

}  // namespace varnel::online
