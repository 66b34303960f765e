#include "service/tokens.h"

#include "service/chance.h"
#include "service/clock.h"

namespace varnel::online {
namespace {

constexpr std::size_t tokenBytes = 32;
// A use renews the token only when its last renewal is this old, so requests rarely write.
constexpr std::chrono::hours renewEvery{1};

std::int64_t millisecondsIn(std::chrono::system_clock::duration span) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(span).count();
}

std::optional<std::string> bearerHash(std::string_view authorization) {
  constexpr std::string_view prefix = "Bearer ";
  if (!authorization.starts_with(prefix)) return std::nullopt;
  const auto token = authorization.substr(prefix.size());
  if (token.size() != tokenBytes * 2) return std::nullopt;
  return sha256Hex(token);
}

}  // namespace

std::string issueToken(Database& database, std::string_view accountId, std::chrono::system_clock::time_point now) {
  std::string token = randomHex(tokenBytes);
  database.prepare("INSERT INTO tokens (token_hash, account, used) VALUES (?1, ?2, ?3)")
      .bind(1, sha256Hex(token))
      .bind(2, accountId)
      .bind(3, millisecondsOf(now))
      .run();
  return token;
}

std::optional<Account> accountOfBearer(Database& database, std::string_view authorization,
                                       std::chrono::system_clock::time_point now) {
  const auto hash = bearerHash(authorization);
  if (!hash) return std::nullopt;
  auto statement = database.prepare("SELECT account, used FROM tokens WHERE token_hash = ?1");
  statement.bind(1, *hash);
  if (!statement.step()) return std::nullopt;
  const auto account = statement.text(0);
  const auto used = statement.integer(1);
  const auto at = millisecondsOf(now);
  if (at - used >= millisecondsIn(tokenLifetime)) {
    database.prepare("DELETE FROM tokens WHERE token_hash = ?1").bind(1, *hash).run();
    return std::nullopt;
  }
  if (at - used >= millisecondsIn(renewEvery))
    database.prepare("UPDATE tokens SET used = ?2 WHERE token_hash = ?1").bind(1, *hash).bind(2, at).run();
  return findAccount(database, account);
}

void revokeBearer(Database& database, std::string_view authorization) {
  if (const auto hash = bearerHash(authorization))
    database.prepare("DELETE FROM tokens WHERE token_hash = ?1").bind(1, *hash).run();
}

}  // namespace varnel::online
