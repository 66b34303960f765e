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
#include <functional>
#include <string_view>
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

// A store the host opens for itself rather than for a page (the machines' session, which keeps a
// device id of its own), exchanged with the service like the pages' stores. Domain thread only.
struct OwnStores {
  // Puts the store under a handle shared with nobody and starts its exchange.
  std::function<store::StoreHandle(store::CompetitionStore store, std::string_view competitionId)> adopt{};
  // The store of a handle, or nothing once it is closed.
  std::function<store::CompetitionStore*(store::StoreHandle)> find{};
  // A batch was stored in it: it is sent at once.
  std::function<void(store::StoreHandle)> written{};
  // Starts an exchange, or joins the running one; `done` runs on the domain thread once it has
  // ended, whatever came of it.
  std::function<void(store::StoreHandle, std::function<void()> done)> sync{};
  std::function<void(store::StoreHandle)> close{};
};

// Registers the store's own commands (store_open, store_write, ...; see store_commands.h), watched
// so that the stores they open exchange their logs, together with store_sync and store_status.
// The exchanges run once `link` is attached to the dispatcher that runs `table`. Gives the open
// stores, for other commands that run on the domain thread.
// When `own` is given it is filled with the way to add the host's own stores to the exchanges.
std::shared_ptr<store::StoreRegistry> addSyncCommands(bridge::CommandTable& table, store::StoreSettings stores, SyncSettings settings,
                     std::shared_ptr<DomainLink> link, OwnStores* own = nullptr);

}  // namespace varnel::sync
