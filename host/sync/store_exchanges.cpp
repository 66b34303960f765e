#include "host/sync/store_exchanges.h"

#include <utility>

namespace varnel::sync {
namespace {

constexpr std::string_view unknownStoreText = "Unknown store";

bool isSuccess(int status) { return status >= 200 && status < 300; }

}  // namespace

nlohmann::ordered_json SyncStatus::toJson() const {
  nlohmann::ordered_json json{{"waiting", waiting}, {"refused", refused}};
  json["events"] = events ? nlohmann::ordered_json(*events) : nlohmann::ordered_json();
  json["problem"] = problem ? nlohmann::ordered_json(*problem) : nlohmann::ordered_json();
  json["running"] = running;
  return json;
}

StoreExchanges::StoreExchanges(std::shared_ptr<store::StoreRegistry> registry, TransportFactory transports,
                               SteadyClock clock, Courier courier, Finished finished)
    : registry_(std::move(registry)),
      transports_(std::move(transports)),
      clock_(std::move(clock)),
      courier_(std::move(courier)),
      finished_(std::move(finished)) {}

StoreExchanges::Exchange* StoreExchanges::exchangeOf(store::StoreHandle handle) {
  const auto id = exchangeIds_.find(handle);
  if (id == exchangeIds_.end()) return nullptr;
  const auto found = exchanges_.find(id->second);
  return found == exchanges_.end() ? nullptr : &found->second;
}

const StoreExchanges::Exchange* StoreExchanges::exchangeOf(store::StoreHandle handle) const {
  const auto id = exchangeIds_.find(handle);
  if (id == exchangeIds_.end()) return nullptr;
  const auto found = exchanges_.find(id->second);
  return found == exchanges_.end() ? nullptr : &found->second;
}

void StoreExchanges::opened(store::StoreHandle handle, std::string_view competitionId) {
  const auto* store = registry_->find(handle);
  if (store == nullptr) return;
  // A handle on a store that another handle holds joins that store's exchange.
  for (auto& [id, exchange] : exchanges_) {
    const auto* shared = registry_->find(exchange.handles.front());
    if (shared != store) continue;
    exchange.handles.push_back(handle);
    exchangeIds_[handle] = id;
    sync(handle, {});
    return;
  }
  auto state = ExchangeState::forDevice(store->device());
  std::optional<std::string> account;
  if (auto prefix = state.ownPrefix().substr(0, state.ownPrefix().size() - 1); prefix != "local") {
    account = std::move(prefix);
  }
  const auto carry = account ? ExchangeState::Carry::Entries : ExchangeState::Carry::Nothing;
  auto transport = transports_(std::string(competitionId), account);
  const auto id = nextId_++;
  exchanges_.emplace(id, Exchange{std::move(state), std::move(transport), carry, {}, {}, false, {}, {handle}});
  exchangeIds_[handle] = id;
  sync(handle, {});
}

void StoreExchanges::written(store::StoreHandle handle) {
  auto* exchange = exchangeOf(handle);
  if (exchange == nullptr) return;
  if (exchange->running) {
    exchange->again = true;
    return;
  }
  sync(handle, {});
}

void StoreExchanges::closed(store::StoreHandle handle) {
  const auto id = exchangeIds_.find(handle);
  if (id == exchangeIds_.end()) return;
  const auto found = exchanges_.find(id->second);
  exchangeIds_.erase(id);
  if (found == exchanges_.end()) return;
  std::erase(found->second.handles, handle);
  if (!found->second.handles.empty()) return;
  auto waiting = std::move(found->second.waiting);
  exchanges_.erase(found);
  for (const auto& done : waiting) done(SyncFailure{std::string(unknownStoreText)});
}

void StoreExchanges::sync(store::StoreHandle handle, Done done) {
  auto* found = exchangeOf(handle);
  auto* store = registry_->find(handle);
  if (found == nullptr || store == nullptr) {
    if (done) done(SyncFailure{std::string(unknownStoreText)});
    return;
  }
  auto& exchange = *found;
  if (exchange.running) {
    if (done) exchange.waiting.push_back(std::move(done));
    return;
  }
  auto request = exchange.state.request(store->log(), clock_(), exchange.carry);
  if (auto* failure = std::get_if<SyncFailure>(&request)) {
    if (done) done(*failure);
    return;
  }
  exchange.running = std::move(std::get<LogRequest>(request));
  if (done) exchange.waiting.push_back(std::move(done));
  exchange.again = false;
  courier_([transport = exchange.transport, body = exchange.running->toJson()] { return transport(body); },
           [this, id = exchangeIds_.at(handle)](LogResult result) { finish(id, result); });
}

void StoreExchanges::finish(ExchangeId id, const LogResult& result) {
  const auto found = exchanges_.find(id);
  // Closed while the request was away: nobody is left to tell.
  if (found == exchanges_.end() || !found->second.running) return;
  auto& exchange = found->second;
  const auto handle = exchange.handles.front();
  auto* store = registry_->find(handle);
  if (store == nullptr) return;
  const LogRequest sent = std::move(*exchange.running);
  exchange.running.reset();
  auto waiting = std::move(exchange.waiting);
  exchange.waiting.clear();

  std::size_t merged = 0;
  std::optional<SyncFailure> failure;
  if (const auto* network = std::get_if<NetworkFailure>(&result)) {
    failure = SyncFailure{network->text};
  } else if (const auto& response = std::get<LogResponse>(result); !isSuccess(response.status)) {
    failure = SyncFailure{logAnsweredText(response.status)};
  } else if (const auto answer = readLogAnswer(response.body); !answer) {
    failure = SyncFailure{std::string(unreadableAnswerText)};
  } else if (auto stored = store->merge(answer->entries); store::failed(stored)) {
    failure = SyncFailure{std::get<store::Failure>(stored).text};
  } else {
    merged = std::get<std::vector<facts::LogEntry>>(stored).size();
    exchange.state.succeeded(sent, *answer);
  }
  if (failure) {
    exchange.state.failed(*failure, clock_());
    exchange.problem = failure->text;
  } else {
    exchange.problem.reset();
  }

  const SyncOutcome outcome = failure ? SyncOutcome(*failure) : SyncOutcome(*status(handle));
  const bool again = exchange.again && !failure;
  const auto handles = exchange.handles;
  for (const auto& done : waiting) done(outcome);
  if (finished_) {
    for (const auto each : handles) finished_(each, outcome, merged);
  }
  // What was stored while the request was away goes now rather than at the next tick.
  if (again) written(handle);
}

std::optional<SyncStatus> StoreExchanges::status(store::StoreHandle handle) const {
  const auto* exchange = exchangeOf(handle);
  auto* store = registry_->find(handle);
  if (exchange == nullptr || store == nullptr) return std::nullopt;
  const auto& log = store->log();
  return SyncStatus{exchange->state.waiting(log), exchange->state.refused(log.map()), exchange->state.events(),
                    exchange->problem, exchange->running.has_value()};
}

std::vector<store::StoreHandle> StoreExchanges::handles() const {
  std::vector<store::StoreHandle> handles;
  for (const auto& [id, exchange] : exchanges_) handles.push_back(exchange.handles.front());
  return handles;
}

}  // namespace varnel::sync
