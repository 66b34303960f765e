#include "service/tokens.h"

#include "service/chance.h"

namespace varnel::online {
namespace {

constexpr std::size_t tokenBytes = 32;

std::optional<std::string> bearerHash(std::string_view authorization) {
  constexpr std::string_view prefix = "Bearer ";
  if (!authorization.starts_with(prefix)) return std::nullopt;
  const auto token = authorization.substr(prefix.size());
  if (token.size() != tokenBytes * 2) return std::nullopt;
  return sha256Hex(token);
}

}  // namespace

std::string issueToken(Database& database, std::string_view accountId) {
  std::string token = randomHex(tokenBytes);
  database.prepare("INSERT INTO tokens (token_hash, account) VALUES (?1, ?2)")
      .bind(1, sha256Hex(token))
      .bind(2, accountId)
      .run();
  return token;
}

std::optional<Account> accountOfBearer(Database& database, std::string_view authorization) {
  const auto hash = bearerHash(authorization);
  if (!hash) return std::nullopt;
  auto statement = database.prepare("SELECT account FROM tokens WHERE token_hash = ?1");
  statement.bind(1, *hash);
  if (!statement.step()) return std::nullopt;
  return findAccount(database, statement.text(0));
}

void revokeBearer(Database& database, std::string_view authorization) {
  if (const auto hash = bearerHash(authorization))
    database.prepare("DELETE FROM tokens WHERE token_hash = ?1").bind(1, *hash).run();
}

}  // namespace varnel::online
