#pragma once
// The service client as the log exchange and the sign-in upload use it, from their own worker
// threads: every call opens a client of its own, so nothing is shared with the domain thread.

#include <string>

#include "host/net/service_client.h"
#include "host/sync/log_transport.h"
#include "host/sync/upload_local_data.h"

namespace varnel::net {

// POSTs a log request as JSON to /competitions/{id}/log through ServiceClient::fetch. When the
// signed-in account is no longer `accountId` (the account the store was opened for), nothing is
// sent: one account's versions must not travel under another's token.
sync::LogTransport logTransport(ServiceContext context, std::string competitionId, std::optional<std::string> accountId);

// logTransport for each competition, in the shape the exchanges take.
sync::TransportFactory logTransports(ServiceContext context);

// POSTs an upload form with the signed-in account's token; nothing when no answer came.
sync::FormPoster uploadPoster(ServiceContext context);

}  // namespace varnel::net
