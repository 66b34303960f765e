#include "core/sync/exchange_state.h"

#include <utility>

namespace varnel::sync {

std::string logAnsweredText(int status) { return "The log answered " + std::to_string(status); }

ExchangeState::ExchangeState(std::string ownPrefix) : ownPrefix_(std::move(ownPrefix) + ".") {}

ExchangeState ExchangeState::forDevice(std::string_view device) {
  return ExchangeState(std::string(device.substr(0, device.find('.'))));
}

bool ExchangeState::isOwn(std::string_view id) const { return id.starts_with(ownPrefix_); }

std::variant<LogRequest, SyncFailure> ExchangeState::request(const facts::FactLog& log, Instant now) const {
  if (backOff_.waiting(now)) return SyncFailure{std::string(waitingToRetryText)};
  LogRequest request;
  request.after = cursor_;
  for (const auto& entry : log.entries()) {
    if (isOwn(entry.id) && !sent_.contains(entry.id)) request.entries.push_back(entry);
  }
  return request;
}

void ExchangeState::succeeded(const LogRequest& sent, const LogAnswer& answer) {
  for (const auto& entry : sent.entries) sent_.insert(entry.id);
  // Without this, another device of the same account would make this one look offline ("N to
  // send") until its next exchange sent the service's own versions back to it.
  for (const auto& entry : answer.entries) {
    if (isOwn(entry.id)) sent_.insert(entry.id);
  }
  refused_.insert(answer.refused.begin(), answer.refused.end());
  cursor_ = answer.next;
  events_ = answer.events;
  backOff_.succeeded();
}

SyncFailure ExchangeState::failed(SyncFailure failure, Instant now) {
  backOff_.failed(now);
  return failure;
}

std::size_t ExchangeState::waiting(const facts::FactLog& log) const {
  std::size_t count = 0;
  for (const auto& entry : log.entries()) {
    if (isOwn(entry.id) && !sent_.contains(entry.id)) ++count;
  }
  return count;
}

std::size_t ExchangeState::refused(const facts::FactMap& map) const {
  if (refused_.empty()) return 0;
  std::size_t count = 0;
  for (const auto& key : map) {
    for (const auto* head : key.heads) {
      if (refused_.contains(head->id)) ++count;
    }
  }
  return count;
}

}  // namespace varnel::sync
