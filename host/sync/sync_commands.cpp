#include "host/sync/sync_commands.h"

#include <optional>
#include <utility>

#include "host/store/event_commands.h"
#include "host/sync/job_thread.h"
#include "host/sync/repeating_timer.h"

namespace varnel::sync {
namespace {

using bridge::Answer;
using bridge::Outcome;
using bridge::Refusal;
using nlohmann::json;

// The handle of arguments that are exactly {handle: integer}.
std::optional<store::StoreHandle> handleOf(const json& args) {
  if (!args.is_object() || args.size() != 1) return std::nullopt;
  const auto handle = args.find("handle");
  if (handle == args.end() || !handle->is_number_integer()) return std::nullopt;
  return handle->get<store::StoreHandle>();
}

Outcome outcomeOf(const SyncOutcome& outcome) {
  if (const auto* failure = std::get_if<SyncFailure>(&outcome)) return Refusal{failure->text};
  return Answer(std::get<SyncStatus>(outcome).toJson());
}

// Everything the exchanges need, shared by the command handlers. Members go in reverse order: the
// timer stops first, then the worker (after its request in progress), and only then the state
// that both reach through the domain thread.
struct SyncService {
  explicit SyncService(std::shared_ptr<DomainLink> domain) : link(std::move(domain)) {}

  std::shared_ptr<DomainLink> link;
  std::optional<StoreExchanges> exchanges;
  JobThread worker;
  std::optional<RepeatingTimer> timer;
};

}  // namespace

std::shared_ptr<store::StoreRegistry> addSyncCommands(bridge::CommandTable& table, store::StoreSettings stores, SyncSettings settings,
                     std::shared_ptr<DomainLink> link, OwnStores* own) {
  auto service = std::make_shared<SyncService>(std::move(link));
  // The store commands keep the observer and the service keeps their registry: a weak pointer on
  // one side keeps the two from keeping each other alive.
  std::weak_ptr<SyncService> weak = service;
  auto registry = store::addStoreCommands(
      table, std::move(stores),
      store::StoreObserver{[weak](store::StoreHandle handle, std::string_view competitionId) {
                             if (auto alive = weak.lock()) alive->exchanges->opened(handle, competitionId);
                           },
                           [weak](store::StoreHandle handle) {
                             if (auto alive = weak.lock()) alive->exchanges->written(handle);
                           },
                           [weak](store::StoreHandle handle) {
                             if (auto alive = weak.lock()) alive->exchanges->closed(handle);
                           },
                           [weak](store::StoreHandle handle) {
                             auto alive = weak.lock();
                             const auto status = alive ? alive->exchanges->status(handle) : std::nullopt;
                             return status ? status->toJson() : store::idleStatus();
                           }});

  auto* raw = service.get();
  Courier courier = [raw](std::function<LogResult()> send, std::function<void(LogResult)> deliver) {
    raw->worker.post([raw, send = std::move(send), deliver = std::move(deliver)] {
      auto result = send();
      raw->link->post([deliver, result = std::move(result)] { deliver(result); });
    });
  };
  auto finished = [raw](store::StoreHandle handle, const SyncOutcome&, std::size_t merged) {
    Answer payload{{"handle", handle}, {"merged", merged}};
    if (const auto status = raw->exchanges->status(handle)) payload.update(status->toJson());
    raw->link->emit("store_synced", payload);
  };
  auto openStores = registry;
  service->exchanges.emplace(std::move(registry), std::move(settings.transports), std::move(settings.clock),
                             std::move(courier), std::move(finished));
  // The timer is the service's last member, so it stops before anything its ticks reach goes. A
  // tick must not share ownership: the service would then be destroyed on the timer's own thread.
  service->timer.emplace(settings.period, [raw, weak] {
    raw->link->post([weak] {
      auto domain = weak.lock();
      if (!domain) return;
      for (const auto handle : domain->exchanges->handles()) domain->exchanges->sync(handle, {});
    });
  });

  if (own != nullptr) {
    // Weak, as the observer above: what the host keeps must not keep the exchanges alive.
    *own = OwnStores{
        .adopt = [weak, openStores](store::CompetitionStore store, std::string_view competitionId) {
          const auto handle = openStores->add(std::move(store));
          if (auto alive = weak.lock()) alive->exchanges->opened(handle, competitionId);
          return handle;
        },
        .find = [openStores](store::StoreHandle handle) { return openStores->find(handle); },
        .written = [weak](store::StoreHandle handle) {
          if (auto alive = weak.lock()) alive->exchanges->written(handle);
        },
        .sync = [weak](store::StoreHandle handle, std::function<void()> done) {
          auto alive = weak.lock();
          if (!alive) return;
          alive->exchanges->sync(handle, [done = std::move(done)](const SyncOutcome&) {
            if (done) done();
          });
        },
        .close = [weak, openStores](store::StoreHandle handle) {
          openStores->close(handle);
          if (auto alive = weak.lock()) alive->exchanges->closed(handle);
        }};
  }

  table.addLater("store_sync", [service](const json& args, bridge::Reply reply) {
    const auto handle = handleOf(args);
    if (!handle) return reply(Refusal{"Malformed arguments for store_sync"});
    service->exchanges->sync(*handle, [reply](const SyncOutcome& outcome) { reply(outcomeOf(outcome)); });
  });
  table.add("store_status", [service](const json& args) -> Outcome {
    const auto handle = handleOf(args);
    if (!handle) return Refusal{"Malformed arguments for store_status"};
    const auto status = service->exchanges->status(*handle);
    if (!status) return Refusal{"Unknown store"};
    return Answer(status->toJson());
  });
  return openStores;
}

}  // namespace varnel::sync
