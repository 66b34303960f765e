#pragma once
// The exchanges of the stores that pages have open: one exchange at a time per store, shared by
// every caller that asks while it runs, and by every handle on the same store. Lives on the domain thread with the stores themselves;
// only the wait for the network happens elsewhere (see Courier).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/sync/exchange_state.h"
#include "host/store/store_registry.h"
#include "host/sync/log_transport.h"

namespace varnel::sync {

using SteadyClock = std::function<Instant()>;

// What the page reads after an exchange.
struct SyncStatus {
  std::size_t waiting = 0;  // own versions not sent yet
  std::size_t refused = 0;  // current heads the service refused
  std::optional<std::vector<std::string>> events;
  // The failure of the last exchange that finished, or nothing when it succeeded or none has
  // finished yet ("Waiting to retry the log" is never kept here: it is no exchange).
  std::optional<std::string> problem;
  bool running = false;

  nlohmann::ordered_json toJson() const;
};

using SyncOutcome = std::variant<SyncStatus, SyncFailure>;

// Runs `send` away from the domain thread and brings its result back to `deliver` on the domain
// thread.
using Courier = std::function<void(std::function<LogResult()> send, std::function<void(LogResult)> deliver)>;

class StoreExchanges {
 public:
  using Done = std::function<void(const SyncOutcome&)>;
  // Told after every exchange that finished, whoever started it, with the number of versions it
  // brought in.
  using Finished = std::function<void(store::StoreHandle, const SyncOutcome&, std::size_t merged)>;

  StoreExchanges(std::shared_ptr<store::StoreRegistry> registry, TransportFactory transports, SteadyClock clock,
                 Courier courier, Finished finished);

  // A store was opened: its exchange state is born (or the handle joins the one of the store it
  // shares), and an exchange starts.
  void opened(store::StoreHandle handle, std::string_view competitionId);
  // A batch was stored: it is sent at once (or right after the exchange that is running).
  void written(store::StoreHandle handle);
  // A handle was closed: with the store's last handle its state dies, and callers waiting on its
  // exchange get "Unknown store".
  void closed(store::StoreHandle handle);

  // Starts an exchange, or joins the one running; `done` (may be empty) gets its outcome. An
  // attempt inside the wait after failures fails at once with "Waiting to retry the log".
  void sync(store::StoreHandle handle, Done done);

  std::optional<SyncStatus> status(store::StoreHandle handle) const;
  // One handle of each store with an exchange.
  std::vector<store::StoreHandle> handles() const;

 private:
  struct Exchange {
    ExchangeState state;
    LogTransport transport;
    // Nobody was signed in: the log goes to the device itself, which reads no versions.
    ExchangeState::Carry carry;
    std::optional<LogRequest> running;  // the request on its way
    std::vector<Done> waiting;          // callers of the running exchange
    bool again = false;                 // a batch was stored while it ran
    std::optional<std::string> problem;
    std::vector<store::StoreHandle> handles;  // the handles on its store, oldest first
  };
  using ExchangeId = std::uint64_t;

  Exchange* exchangeOf(store::StoreHandle handle);
  const Exchange* exchangeOf(store::StoreHandle handle) const;
  void finish(ExchangeId id, const LogResult& result);

  std::shared_ptr<store::StoreRegistry> registry_;
  TransportFactory transports_;
  SteadyClock clock_;
  Courier courier_;
  Finished finished_;
  // One exchange per open store; ids are never reused, so an answer that comes back after its store
  // closed finds nothing.
  std::map<ExchangeId, Exchange> exchanges_;
  std::map<store::StoreHandle, ExchangeId> exchangeIds_;
  ExchangeId nextId_ = 1;
};

}  // namespace varnel::sync
