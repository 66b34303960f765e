#pragma once
// Payout accounts: where the money of entries paid online goes. Each belongs to the account that
// made it, and nobody else sees it. Requests under /payouts:
//   GET  /payouts                    {payouts: [payout]}, oldest first
//   POST /payouts {name, country, currency}              {id, payout}
//   GET  /payouts/{id}[?connected=1] {payout, stripeOn, stripeStub}
//   POST /payouts/{id} action=onboard                     {url}: where the setup goes on
//                      action=refresh                     {payout, done?}: asks the provider
//                      action=rename {name}               {done: changed, payout}
//                      action=delete {sure=yes}           {gone: true}
// A payout is {id, name, country, currency, stripeReady, stripeAccount}. The card-payment
// provider is the stand-in of payout_stub.h.

#include <string_view>

#include "core/i18n/translator.h"
#include "core/service/service_request.h"
#include "service/accounts.h"
#include "service/database.h"
#include "service/reply.h"

namespace varnel::online {

// Makes the tables when they are missing.
void preparePayouts(Database& database);

struct PayoutCall {
  Database& database;
  const Account& account;
  const i18n::Translator& translator;
  // This service's own origin as the caller reached it ("http://127.0.0.1:8787"): the stand-in
  // provider's setup page is served there.
  std::string_view origin;
};

Reply answerPayouts(const PayoutCall& call, std::string_view path, const service::ServiceRequest& request);

}  // namespace varnel::online
