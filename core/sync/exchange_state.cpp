#include "core/sync/exchange_state.h"

#include <algorithm>
#include <utility>

namespace varnel::sync {

std::string logAnsweredText(int status) { return "The log answered " + std::to_string(status); }

ExchangeState::ExchangeState(std::string ownPrefix) : ownPrefix_(std::move(ownPrefix) + ".") {}

ExchangeState ExchangeState::forDevice(std::string_view device) {
  return ExchangeState(std::string(device.substr(0, device.find('.'))));
}

bool ExchangeState::isOwn(std::string_view id) const { return id.starts_with(ownPrefix_); }

void ExchangeState::catchUp(const facts::FactLog& log) const {
  const auto& entries = log.entries();
  for (; seen_ < entries.size(); ++seen_) {
    const auto& entry = entries[seen_];
    if (!isOwn(entry.id)) continue;
    if (!cameBack_.empty() && cameBack_.erase(entry.id) > 0) continue;
    unsent_.push_back(&entry);
  }
}

std::variant<LogRequest, SyncFailure> ExchangeState::request(const facts::FactLog& log, Instant now, Carry carry) const {
  if (backOff_.waiting(now)) return SyncFailure{std::string(waitingToRetryText)};
  catchUp(log);
  LogRequest request;
  request.after = cursor_;
  if (carry == Carry::Nothing) {
    request.held = unsent_.size();
    return request;
  }
  request.entries.reserve(unsent_.size());
  for (const auto* entry : unsent_) request.entries.push_back(*entry);
  return request;
}

void ExchangeState::succeeded(const LogRequest& sent, const LogAnswer& answer) {
  // What was sent (or stood for) is at the front of the waiting list: versions written since
  // were added behind it.
  std::unordered_set<std::string_view> sentIds;
  for (const auto& entry : sent.entries) sentIds.insert(entry.id);
  std::size_t held = std::min(sent.held, unsent_.size());
  unsent_.erase(unsent_.begin(), unsent_.begin() + static_cast<std::ptrdiff_t>(held));
  // Without this, another device of the same account would make this one look offline ("N to
  // send") until its next exchange sent the service's own versions back to it.
  for (const auto& entry : answer.entries) {
    if (isOwn(entry.id)) sentIds.insert(entry.id);
  }
  if (!sentIds.empty()) {
    std::erase_if(unsent_, [&](const facts::LogEntry* entry) { return sentIds.erase(entry->id) > 0; });
    // Own versions of the answer that were not looked at yet are passed over when they are.
    for (const auto& entry : answer.entries) {
      if (isOwn(entry.id) && sentIds.contains(entry.id)) cameBack_.insert(entry.id);
    }
  }
  if (!answer.refused.empty()) {
    std::unordered_map<std::string_view, std::string_view> keys;
    for (const auto& entry : sent.entries) keys.emplace(entry.id, entry.key);
    for (const auto& id : answer.refused) {
      if (const auto key = keys.find(id); key != keys.end()) refused_.insert_or_assign(id, std::string(key->second));
    }
  }
  cursor_ = answer.next;
  events_ = answer.events;
  backOff_.succeeded();
}

SyncFailure ExchangeState::failed(SyncFailure failure, Instant now) {
  backOff_.failed(now);
  return failure;
}

std::size_t ExchangeState::waiting(const facts::FactLog& log) const {
  catchUp(log);
  return unsent_.size();
}

std::size_t ExchangeState::refused(const facts::FactMap& map) const {
  std::size_t count = 0;
  for (const auto& [id, key] : refused_) {
    for (const auto* head : map.heads(key)) {
      if (head->id == id) ++count;
    }
  }
  return count;
}

}  // namespace varnel::sync
