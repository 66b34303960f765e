#pragma once
// The entries tab's look-ups through the service client, on the service commands' worker:
//   fencers_find {q, nation?, weapon?, gender?, category?, bf?}
//       → {fencers: [...], problem, bfFailed}: the fencer search, and the membership look-up when
//         the search is a licence number (core/lookups/fencer_search.h)
//   licences_check {handle, event, weapon?, gender?, category?}
//       → {asked, agree, disagreements}: every checkable fencer of the event in the open store
//         looked up in turn (core/lookups/licence_check.h)
//   ranking_lookup {source, weapon?, gender?, category?}
//       → {ranking: null or {name, standings}, failed}: one ranking source for the event's kind
// Failures of the service are answers (a problem, or a finding), never refusals; refusals are
// "Malformed arguments for {command}" and "Unknown store". Signed out, the device answers the
// look-ups, with nobody found.

#include <memory>

#include "host/bridge/command_table.h"

namespace varnel::net {

class ServiceWorker;

void addLookupCommands(bridge::CommandTable& table, const std::shared_ptr<ServiceWorker>& worker);

}  // namespace varnel::net
