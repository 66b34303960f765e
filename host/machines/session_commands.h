#pragma once
// The machines' session commands:
//   machines_open {id, venuePistes?, venueHallUrl?, language?, replacing?}
//                          → {handle, status, competition, clock, rows, setup, strips}; with
//                            `replacing` (the page's session for the competition it switched
//                            from) the machines heard there stay listed and that session closes
//   machines_close {handle} → {}
// and the host event `machines_state` ({handle, status, competition, ...}), sent whenever the view
// of an open session changed (at most every tick). While a session is open it answers every
// datagram the receive thread hears, records results in a competition store of its own and posts
// the machines' state to the service when an account is signed in.
// Refusals: "Malformed arguments for {command}", "Unknown machines session".

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/bridge/command_table.h"
#include "host/machines/machines.h"
#include "host/sync/domain_link.h"
#include "host/sync/sync_commands.h"

namespace varnel::machines {

struct SessionSettings {
  std::filesystem::path dataDir{};
  std::optional<std::string> serviceBase{};
  std::shared_ptr<sync::DomainLink> link{};  // the domain thread, and the pages for machines_state
  sync::OwnStores stores{};                  // where the sessions' own stores live and sync
  std::chrono::milliseconds tick{200};      // how often the sessions' timers are looked at
  // Milliseconds since 1970.
  std::function<std::int64_t()> now = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
};

// Adds machines_open and machines_close, and has the listener's datagrams reach the sessions.
void addSessionCommands(bridge::CommandTable& commands, const Listener& listener, SessionSettings settings);

}  // namespace varnel::machines
