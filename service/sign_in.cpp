#include "service/sign_in.h"

#include <sodium.h>

#include <vector>

#include "service/chance.h"
#include "service/clock.h"
#include "service/tokens.h"
#include "core/service/typed_text.h"

namespace varnel::online {
namespace {

constexpr std::string_view badEmail = "Give an email address, like name@example.com.";
constexpr std::string_view noCode = "Ask for a new code: that one has expired or was already used.";
constexpr std::string_view wrongCode = "That code isn’t right. Check the email and try again.";
constexpr std::string_view tooManyCodesFromHere = "Too many codes were asked for from here. Try again in an hour.";
constexpr std::string_view tooManyCodesToAddress =
    "Too many codes were sent to that address. Use one already sent, or try again in an hour.";
constexpr std::string_view tooManyTriesFromHere = "Too many wrong codes from here. Try again in an hour.";
constexpr std::string_view tooManyTriesForAddress = "Too many wrong codes for that address. Try again in an hour.";

constexpr int tooManyRequests = 429;

// What is counted in the window, by whom or for whom.
enum class Mark { CodeFromClient, CodeToAddress, WrongFromClient, WrongForAddress };

std::int64_t markKind(Mark mark) { return static_cast<std::int64_t>(mark); }

// Marks and codes older than the window are of no use to any count: dropped as time goes on.
void forgetThePast(const SignInCaller& caller) {
  const auto now = millisecondsOf(caller.now);
  caller.database.prepare("DELETE FROM sign_in_marks WHERE at <= ?1")
      .bind(1, now - std::chrono::duration_cast<std::chrono::milliseconds>(signInWindow).count())
      .run();
  caller.database.prepare("DELETE FROM pending_codes WHERE expires <= ?1").bind(1, now).run();
}

std::int64_t marksOf(const SignInCaller& caller, Mark mark, std::string_view who) {
  auto count = caller.database.prepare("SELECT count(*) FROM sign_in_marks WHERE kind = ?1 AND who = ?2");
  count.bind(1, markKind(mark)).bind(2, who);
  count.step();
  return count.integer(0);
}

void note(const SignInCaller& caller, Mark mark, std::string_view who) {
  caller.database.prepare("INSERT INTO sign_in_marks (kind, who, at) VALUES (?1, ?2, ?3)")
      .bind(1, markKind(mark))
      .bind(2, who)
      .bind(3, millisecondsOf(caller.now))
      .run();
}

std::string codeHash(const SignInCaller& caller, std::string_view email, std::string_view code) {
  return caller.secret.keyedHashHex(std::string(email) + '\0' + std::string(code));
}

// Every pending code is compared, whatever the first ones gave, so the time taken tells nothing.
bool matchesAny(const std::vector<std::string>& hashes, const std::string& typed) {
  int matched = 0;
  for (const auto& hash : hashes)
    matched |= static_cast<int>(hash.size() == typed.size() && sodium_memcmp(hash.data(), typed.data(), hash.size()) == 0);
  return matched != 0;
}

SignInRefusal tooMany(std::string_view problem) { return SignInRefusal{std::string(problem), tooManyRequests}; }

}  // namespace

std::variant<CodeSent, SignInRefusal> requestCode(const SignInCaller& caller, std::string_view typedEmail,
                                                  const CodeSink& sink) {
  const auto email = normalEmail(typedEmail);
  if (!looksLikeEmail(email)) return SignInRefusal{std::string(badEmail)};
  Transaction transaction(caller.database);
  forgetThePast(caller);
  if (marksOf(caller, Mark::CodeFromClient, caller.client) >= codesPerClient) return tooMany(tooManyCodesFromHere);
  if (marksOf(caller, Mark::CodeToAddress, email) >= codesPerAddress) return tooMany(tooManyCodesToAddress);
  const auto code = newSignInCode();
  caller.database.prepare("INSERT INTO pending_codes (email, code_hash, expires) VALUES (?1, ?2, ?3)")
      .bind(1, email)
      .bind(2, codeHash(caller, email, code))
      .bind(3, millisecondsOf(caller.now + codeLifetime))
      .run();
  note(caller, Mark::CodeFromClient, caller.client);
  note(caller, Mark::CodeToAddress, email);
  transaction.commit();
  sink(email, code);
  return CodeSent{email};
}

std::variant<SignedIn, SignInRefusal> confirmCode(const SignInCaller& caller, std::string_view typedEmail,
                                                  std::string_view code) {
  const auto email = normalEmail(typedEmail);
  Transaction transaction(caller.database);
  forgetThePast(caller);
  if (marksOf(caller, Mark::WrongFromClient, caller.client) >= wrongCodesPerClient) return tooMany(tooManyTriesFromHere);
  if (marksOf(caller, Mark::WrongForAddress, email) >= wrongCodesPerAddress) return tooMany(tooManyTriesForAddress);

  std::vector<std::string> pending;
  auto read = caller.database.prepare("SELECT code_hash FROM pending_codes WHERE email = ?1");
  read.bind(1, email);
  while (read.step()) pending.push_back(read.text(0));
  if (pending.empty()) return SignInRefusal{std::string(noCode)};

  if (!matchesAny(pending, codeHash(caller, email, service::trimmed(code)))) {
    note(caller, Mark::WrongFromClient, caller.client);
    note(caller, Mark::WrongForAddress, email);
    transaction.commit();
    return SignInRefusal{std::string(wrongCode)};
  }
  // One sign-in uses up every code the address was sent.
  caller.database.prepare("DELETE FROM pending_codes WHERE email = ?1").bind(1, email).run();
  auto account = accountForEmail(caller.database, email);
  SignedIn signedIn{issueToken(caller.database, account.id, caller.now), std::move(account)};
  transaction.commit();
  return signedIn;
}

}  // namespace varnel::online
