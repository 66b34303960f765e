#include "service/accounts.h"

#include <algorithm>

#include "core/service/typed_text.h"
#include "service/chance.h"

namespace varnel::online {
namespace {

Account accountOf(const Statement& row) { return Account{row.text(0), row.text(1), row.text(2)}; }

}  // namespace

nlohmann::ordered_json accountJson(const Account& account) {
  return {{"id", account.id}, {"name", account.name}, {"email", account.email}};
}

std::string normalEmail(std::string_view typed) {
  std::string email = service::trimmed(typed);
  std::ranges::transform(email, email.begin(), [](char letter) {
    return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter;
  });
  return email;
}

bool looksLikeEmail(std::string_view email) {
  if (email.empty() || email.size() > 200) return false;
  if (std::ranges::any_of(email, [](char letter) { return letter == ' ' || letter == '\t' || letter == '\n'; }))
    return false;
  const auto at = email.find('@');
  if (at == 0 || at == std::string_view::npos || email.find('@', at + 1) != std::string_view::npos) return false;
  const auto domain = email.substr(at + 1);
  const auto dot = domain.find('.');
  return dot != std::string_view::npos && dot > 0 && dot + 1 < domain.size();
}

std::optional<Account> findAccount(Database& database, std::string_view id) {
  auto statement = database.prepare("SELECT id, email, name FROM accounts WHERE id = ?1");
  statement.bind(1, id);
  if (!statement.step()) return std::nullopt;
  return accountOf(statement);
}

std::optional<Account> findAccountByEmail(Database& database, std::string_view email) {
  auto statement = database.prepare("SELECT id, email, name FROM accounts WHERE email = ?1");
  statement.bind(1, email);
  if (!statement.step()) return std::nullopt;
  return accountOf(statement);
}

Account accountForEmail(Database& database, std::string_view email) {
  if (auto found = findAccountByEmail(database, email)) return *found;
  Account account{newUuid(), std::string(email), ""};
  database.prepare("INSERT INTO accounts (id, email, name) VALUES (?1, ?2, '')")
      .bind(1, account.id)
      .bind(2, account.email)
      .run();
  return account;
}

void renameAccount(Database& database, std::string_view id, std::string_view name) {
  database.prepare("UPDATE accounts SET name = ?2 WHERE id = ?1").bind(1, id).bind(2, name).run();
}

}  // namespace varnel::online
