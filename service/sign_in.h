#pragma once
// Signing in by a code sent to the address: six digits, good for one sign-in within 15 minutes
// and for at most 5 tries. A new request replaces the address's earlier code.

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "service/accounts.h"
#include "service/database.h"

namespace varnel::online {

inline constexpr std::chrono::minutes codeLifetime{15};
inline constexpr int codeAttempts = 5;

// Where a code goes instead of the mail in this build: (address, code).
using CodeSink = std::function<void(const std::string& email, const std::string& code)>;

struct SignInRefusal {
  std::string problem;  // English
};

struct CodeSent {
  std::string email;
};

struct SignedIn {
  std::string token;
  Account account;
};

std::variant<CodeSent, SignInRefusal> requestCode(Database& database, std::string_view typedEmail,
                                                  std::chrono::system_clock::time_point now, const CodeSink& sink);

std::variant<SignedIn, SignInRefusal> confirmCode(Database& database, std::string_view typedEmail,
                                                  std::string_view code, std::chrono::system_clock::time_point now);

}  // namespace varnel::online
