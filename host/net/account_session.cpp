#include "host/net/account_session.h"

#include <string>

#include "host/store/kept_competitions.h"
#include "host/store/local_records.h"

namespace varnel::net {
namespace {

using nlohmann::ordered_json;

bool isAccount(const ordered_json& account) {
  if (!account.is_object()) return false;
  const auto id = account.find("id");
  return id != account.end() && id->is_string() && !id->get_ref<const std::string&>().empty();
}

bool hasName(const ordered_json& account) {
  const auto name = account.find("name");
  return name != account.end() && name->is_string() && !name->get_ref<const std::string&>().empty();
}

// Sends one JSON request and gives the answer of a success. A refusal becomes its `problem` text
// when the answer has one, so that the page shows the service's own words.
store::Result<ordered_json> askJson(ServiceClient& client, std::string method, std::string_view path, ordered_json body) {
  auto fetched = client.fetch(path, FetchRequest{.method = std::move(method), .headers = {}, .body = std::move(body)});
  if (auto* failure = std::get_if<store::Failure>(&fetched)) return *failure;
  const auto& response = std::get<ServiceResponse>(fetched);
  auto parsed = parseBody(response.body);
  if (parsed && parsed->is_object() && !response.success()) {
    if (const auto problem = parsed->find("problem"); problem != parsed->end() && problem->is_string()) {
      return store::Failure{problem->get<std::string>()};
    }
  }
  if (!response.success()) return store::Failure{answeredText(response, client.context().language)};
  if (!parsed) return store::Failure{notJsonText(response, client.context().language)};
  return std::move(*parsed);
}

}  // namespace

ordered_json publicAccount(const ordered_json& account) {
  ordered_json shown = ordered_json::object();
  for (const auto* field : {"id", "name", "email"}) {
    if (const auto value = account.find(field); value != account.end()) shown[field] = *value;
  }
  return shown;
}

store::Result<ordered_json> requestSignInCode(ServiceClient& client, std::string_view email) {
  auto answer = askJson(client, "POST", "/sign-in", ordered_json{{"email", email}});
  if (auto* failure = std::get_if<store::Failure>(&answer)) return *failure;
  auto& body = std::get<ordered_json>(answer);
  // Nothing the sign-in answers before a code is confirmed is secret, but a token never goes to a page.
  if (body.is_object()) body.erase("token");
  return body;
}

store::Result<SignedIn> confirmSignInCode(ServiceClient& client, std::string_view email, std::string_view code) {
  auto answer = askJson(client, "POST", "/sign-in/code", ordered_json{{"email", email}, {"code", code}});
  if (auto* failure = std::get_if<store::Failure>(&answer)) return *failure;
  const auto& body = std::get<ordered_json>(answer);
  const auto token = body.is_object() ? body.find("token") : body.end();
  const auto account = body.is_object() ? body.find("account") : body.end();
  if (token == body.end() || !token->is_string() || token->get_ref<const std::string&>().empty() ||
      account == body.end() || !isAccount(*account)) {
    return store::Failure{"The online service did not sign you in"};
  }
  auto& records = client.records();
  // The account goes last: it is what makes the device signed in, so a half-stored sign-in reads
  // as nobody.
  if (auto stored = records.write(store::localKeys::token, token->get<std::string>()); store::failed(stored)) {
    return std::get<store::Failure>(stored);
  }
  if (auto stored = records.write(store::localKeys::account, account->dump()); store::failed(stored)) {
    static_cast<void>(records.remove(store::localKeys::token));
    return std::get<store::Failure>(stored);
  }
  return SignedIn{publicAccount(*account), !hasName(*account)};
}

store::Result<ordered_json> setAccountName(ServiceClient& client, std::string_view name) {
  if (!client.token()) return store::Failure{"Nobody is signed in"};
  auto answer = askJson(client, "PATCH", "/me", ordered_json{{"name", name}});
  if (auto* failure = std::get_if<store::Failure>(&answer)) return *failure;
  const auto& body = std::get<ordered_json>(answer);
  const auto account = body.is_object() ? body.find("account") : body.end();
  if (account == body.end() || !isAccount(*account)) return store::Failure{"The online service did not answer with the account"};
  if (auto stored = client.records().write(store::localKeys::account, account->dump()); store::failed(stored)) {
    return std::get<store::Failure>(stored);
  }
  return publicAccount(*account);
}

store::Result<store::Done> signOut(ServiceClient& client) {
  if (client.token()) static_cast<void>(client.fetch("/sign-out", FetchRequest{.method = "POST", .headers = {}, .body = {}}));
  auto& records = client.records();
  // The competitions run on this laptop stay reachable signed out; if they cannot be kept, the
  // account stays signed in rather than strand them.
  if (const auto account = client.account()) {
    auto kept = store::keepOpenedCompetitions(records, client.context().dataDir, (*account)["id"].get<std::string>());
    if (auto* failure = std::get_if<store::Failure>(&kept)) return *failure;
  }
  // The token goes first: if the account cannot be removed, a device with an account but no token
  // sends nothing in its name.
  if (auto removed = records.remove(store::localKeys::token); store::failed(removed)) return removed;
  return records.remove(store::localKeys::account);
}

AccountState accountState(ServiceClient& client) {
  const auto account = client.account();
  if (!account) return AccountState{nullptr, false};
  AccountState state{publicAccount(*account), false};
  if (!client.token()) return state;
  auto fetched = client.fetch("/me", FetchRequest{});
  if (const auto* response = std::get_if<ServiceResponse>(&fetched); response && response->success()) {
    const auto me = parseBody(response->body);
    if (me && me->is_object()) {
      const auto paid = me->find("paidEntries");
      state.paidEntries = paid != me->end() && paid->is_boolean() && paid->get<bool>();
    }
  }
  return state;
}

}  // namespace varnel::net
