#pragma once
// The exchange of every open competition store with the online service, and its page commands:
//   store_sync {handle}    → {waiting, refused, events, problem, running} once an exchange has
//                            finished: the one it started, or the one already running, which
//                            every caller shares; refused with the exchange's failure, such as
//                            "Waiting to retry the log" or "The log answered 503"
//   store_status {handle}  → the same answer at once, without exchanging
// Refusals also: "Unknown store", "Malformed arguments for {command}".
//
// A store exchanges by itself once it is opened, after every batch stored, and every period (3 s)
// while it is open. After every exchange the host event `store_synced` carries {handle, merged,
// and the status} to the pages, so they read the facts again when other devices' versions came in.

#include <chrono>
#include <memory>

#include "host/bridge/command_table.h"
#include "host/store/store_commands.h"
#include "host/sync/domain_link.h"
#include "host/sync/log_transport.h"
#include "host/sync/store_exchanges.h"

namespace varnel::sync {

struct SyncSettings {
  TransportFactory transports;
  SteadyClock clock = [] { return std::chrono::steady_clock::now(); };
  std::chrono::milliseconds period{3000};
};

// Registers the store's own commands (store_open, store_write, ...; see store_commands.h), watched
// so that the stores they open exchange their logs, together with store_sync and store_status.
// The exchanges run once `link` is attached to the dispatcher that runs `table`. Gives the open
// stores, for other commands that run on the domain thread.
std::shared_ptr<store::StoreRegistry> addSyncCommands(bridge::CommandTable& table, store::StoreSettings stores, SyncSettings settings,
                     std::shared_ptr<DomainLink> link);

}  // namespace varnel::sync
