#pragma once
// Bearer tokens: 32 random bytes shown once to the device, kept here only as their SHA-256, so a
// copy of the database signs nobody in. A token ends after `tokenLifetime` without use; each use
// gives it the whole lifetime again, so a device in use stays signed in.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "service/accounts.h"
#include "service/database.h"

namespace varnel::online {

inline constexpr std::chrono::days tokenLifetime{90};

// A new token for the account; the caller hands it out and forgets it.
std::string issueToken(Database& database, std::string_view accountId, std::chrono::system_clock::time_point now);

// The account of an `authorization` header "Bearer {token}" used at `now`, or nothing.
std::optional<Account> accountOfBearer(Database& database, std::string_view authorization,
                                       std::chrono::system_clock::time_point now);

// Forgets the token of the header; a token that is not known is already signed out.
void revokeBearer(Database& database, std::string_view authorization);

}  // namespace varnel::online
