#include "service/sign_in.h"

#include <sodium.h>

#include "service/chance.h"
#include "service/clock.h"
#include "service/tokens.h"
#include "core/service/typed_text.h"

namespace varnel::online {
namespace {

constexpr std::string_view badEmail = "Give an email address, like name@example.com.";
constexpr std::string_view noCode = "Ask for a new code: that one has expired or was already used.";
constexpr std::string_view wrongCode = "That code isn’t right. Check the email and try again.";
constexpr std::string_view tooManyTries = "Too many tries with that code. Ask for a new one.";

bool sameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace

std::variant<CodeSent, SignInRefusal> requestCode(Database& database, std::string_view typedEmail,
                                                  std::chrono::system_clock::time_point now, const CodeSink& sink) {
  const auto email = normalEmail(typedEmail);
  if (!looksLikeEmail(email)) return SignInRefusal{std::string(badEmail)};
  const auto code = newSignInCode();
  database
      .prepare(
          "INSERT INTO codes (email, code_hash, expires, attempts) VALUES (?1, ?2, ?3, 0) "
          "ON CONFLICT (email) DO UPDATE SET code_hash = excluded.code_hash, expires = excluded.expires, attempts = 0")
      .bind(1, email)
      .bind(2, sha256Hex(email + ":" + code))
      .bind(3, millisecondsOf(now + codeLifetime))
      .run();
  sink(email, code);
  return CodeSent{email};
}

std::variant<SignedIn, SignInRefusal> confirmCode(Database& database, std::string_view typedEmail,
                                                  std::string_view code, std::chrono::system_clock::time_point now) {
  const auto email = normalEmail(typedEmail);
  auto read = database.prepare("SELECT code_hash, expires, attempts FROM codes WHERE email = ?1");
  read.bind(1, email);
  if (!read.step()) return SignInRefusal{std::string(noCode)};
  const auto storedHash = read.text(0);
  const auto expires = read.integer(1);
  const auto attempts = read.integer(2);
  auto forget = [&] { database.prepare("DELETE FROM codes WHERE email = ?1").bind(1, email).run(); };
  if (millisecondsOf(now) >= expires || attempts >= codeAttempts) {
    forget();
    return SignInRefusal{std::string(noCode)};
  }
  const auto typed = service::trimmed(code);
  if (!sameText(sha256Hex(email + ":" + typed), storedHash)) {
    if (attempts + 1 >= codeAttempts) {
      forget();
      return SignInRefusal{std::string(tooManyTries)};
    }
    database.prepare("UPDATE codes SET attempts = attempts + 1 WHERE email = ?1").bind(1, email).run();
    return SignInRefusal{std::string(wrongCode)};
  }
  forget();
  auto account = accountForEmail(database, email);
  return SignedIn{issueToken(database, account.id), std::move(account)};
}

}  // namespace varnel::online
