#pragma once
// Signing in by e-mailed code, naming the account, signing out, and what the pages may know of the
// account. The token is stored by the client and never appears in anything returned here.

#include <string_view>

#include <nlohmann/json.hpp>

#include "host/net/service_client.h"
#include "host/store/store_failure.h"

namespace varnel::net {

// What a page may see of an account: its `id`, `name` and `email`, whatever else the service sent.
nlohmann::ordered_json publicAccount(const nlohmann::ordered_json& account);

// POST /sign-in {email}: the service e-mails a code. Answers the service's own answer.
store::Result<nlohmann::ordered_json> requestSignInCode(ServiceClient& client, std::string_view email);

struct SignedIn {
  nlohmann::ordered_json account;  // public
  bool needsName = false;          // the account has no name yet: ask for one, then setAccountName
};

// POST /sign-in/code {email, code}. When the answer holds a `token` and an `account` (an object
// with a text id), both are stored; that is a sign-in.
store::Result<SignedIn> confirmSignInCode(ServiceClient& client, std::string_view email, std::string_view code);

// PATCH /me {name}; stores and answers the account of the answer.
store::Result<nlohmann::ordered_json> setAccountName(ServiceClient& client, std::string_view name);

// POST /sign-out, whose failure changes nothing: the token and the account are forgotten anyway.
// The device's own competitions and the kept answers stay.
store::Result<store::Done> signOut(ServiceClient& client);

struct AccountState {
  nlohmann::ordered_json account;  // public, or null
  bool paidEntries = false;
};

// The signed-in account, and whether it takes paid entries (from GET /me; false when that fails).
AccountState accountState(ServiceClient& client);

}  // namespace varnel::net
