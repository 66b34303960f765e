#pragma once
// Accounts, known by their e-mail address. An account is made the first time its address signs
// in or is invited to a competition; until its owner signs in it has no name.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "service/database.h"

namespace varnel::online {

struct Account {
  std::string id;  // a UUID
  std::string email;
  std::string name;
};

// {id, name, email}
nlohmann::ordered_json accountJson(const Account& account);

// Addresses are compared trimmed and in lower case, so "Ana@Club.fr " is ana@club.fr.
std::string normalEmail(std::string_view typed);

// A plausible address: one "@" with text before it, a dot in the domain, no spaces, at most 200
// characters. Delivery is the only real test; this catches typing slips.
bool looksLikeEmail(std::string_view email);

std::optional<Account> findAccount(Database& database, std::string_view id);
std::optional<Account> findAccountByEmail(Database& database, std::string_view email);
// The account of the (normal) address, made when there is none.
Account accountForEmail(Database& database, std::string_view email);
void renameAccount(Database& database, std::string_view id, std::string_view name);

}  // namespace varnel::online
