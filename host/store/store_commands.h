#pragma once
// The page bridge's store commands:
//   store_open {competition}                 → {handle, device}
//   store_write {handle, batch: [{key, value}...]}
//                                            → {undo: [{key, value}...]} once the batch is on disk
//   store_facts {handle, prefix?}            → {key: current value...}, removed keys left out
//   store_close {handle}                     → {}
//   event_view, event_act, event_export      → the event page's parts, acts and downloads
//                                              (event_commands.h)
// Refusals: "Not a competition id", "Unknown store", "Malformed arguments for {command}", or
// SQLite's own message when the disk failed.

#include <filesystem>
#include <functional>
#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/bridge/command_table.h"
#include "host/store/sqlite_connection.h"
#include "host/store/store_registry.h"
#include "host/store/store_sources.h"

namespace varnel::store {

struct StoreSettings {
  std::filesystem::path dataDir;
  Clock clock = systemClock();
  RandomSource random = systemRandom();
  Durability durability = Durability::Full;
};

// The commands share one registry of open stores, which lives as long as the table's handlers.
void addStoreCommands(bridge::CommandTable& table, StoreSettings settings);

// Told, on the domain thread, when a page has opened a store, stored a batch in it, or closed it,
// so that the exchange with the online service can follow the open stores.
struct StoreObserver {
  std::function<void(StoreHandle, std::string_view competitionId)> opened;
  std::function<void(StoreHandle)> written;
  std::function<void(StoreHandle)> closed;
  // The store's sync status as store_status gives it, for the answer to an act.
  std::function<nlohmann::ordered_json(StoreHandle)> status;
};

// As above, telling `observer` what the commands did; the registry handed back is the commands'
// own, for other commands that run on the domain thread.
std::shared_ptr<StoreRegistry> addStoreCommands(bridge::CommandTable& table, StoreSettings settings,
                                                StoreObserver observer);

}  // namespace varnel::store
