#pragma once
// A stand-in for the card-payment provider, which this service cannot reach: it keeps provider
// accounts of its own, hands out an onboarding address on this service, and reports an account
// ready once that address has been opened. It plays the provider's part for development and
// tests only; nothing here moves money.

#include <optional>
#include <string>
#include <string_view>

#include "service/database.h"

namespace varnel::online {

// Makes the stand-in's table when it is missing.
void prepareStubProvider(Database& database);

// A new provider account, not yet set up; its id is random, since the onboarding address
// carries it and needs no sign-in.
std::string createStubProviderAccount(Database& database);

// Where the organiser finishes the setup: `{origin}/payouts-stub/{account}/onboard`.
std::string stubOnboardingAddress(std::string_view origin, std::string_view account);

// Whether the provider account has finished its setup; nothing for an account it never made.
std::optional<bool> stubProviderReady(Database& database, std::string_view account);

// The onboarding page: marks the provider account ready. Answers the status and the HTML page.
struct StubPage {
  int status = 200;
  std::string html;
};
StubPage finishStubOnboarding(Database& database, std::string_view account);

}  // namespace varnel::online
