#pragma once
// Signing in by a code sent to the address: six digits, good for one sign-in within 15 minutes.
// Asking again sends another code and leaves the earlier ones good for the rest of their life,
// so nobody can spoil a code that is on its way to someone else by asking for the same address.
//
// Guessing is limited by the hour rather than per code, since a new code is free to ask for:
// each client (by its network address) has a few wrong codes an hour, whichever addresses it
// tries; each address can be sent a few codes an hour, and takes more wrong codes, from all
// clients together, before it refuses every try until the hour is over. One client alone thus
// cannot stop another's code from working. Only what was checked or sent is counted, so a flood
// of refused requests writes nothing.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "service/accounts.h"
#include "service/database.h"
#include "service/server_secret.h"

namespace varnel::online {

inline constexpr std::chrono::minutes codeLifetime{15};
inline constexpr std::chrono::hours signInWindow{1};
// A venue's devices may share one network address, so a client may ask for a good many codes.
inline constexpr int codesPerClient = 30;
inline constexpr int codesPerAddress = 5;
inline constexpr int wrongCodesPerClient = 10;
// More than a single client can make, so only guessing from many clients locks an address.
inline constexpr int wrongCodesPerAddress = 3 * wrongCodesPerClient;

// Where a code goes instead of the mail in this build: (address, code).
using CodeSink = std::function<void(const std::string& email, const std::string& code)>;

struct SignInRefusal {
  std::string problem;  // English
  int status = 400;
};

struct CodeSent {
  std::string email;
};

struct SignedIn {
  std::string token;
  Account account;
};

// Who asks and what the service keys its hashes with; `client` is the caller's network address.
struct SignInCaller {
  Database& database;
  const ServerSecret& secret;
  std::string_view client;
  std::chrono::system_clock::time_point now;
};

std::variant<CodeSent, SignInRefusal> requestCode(const SignInCaller& caller, std::string_view typedEmail,
                                                  const CodeSink& sink);

std::variant<SignedIn, SignInRefusal> confirmCode(const SignInCaller& caller, std::string_view typedEmail,
                                                  std::string_view code);

}  // namespace varnel::online
