#include "host/sync/domain_link.h"

#include <utility>

namespace varnel::sync {

// Both calls hold the lock while they hand the work on, so that once a detach has returned nothing
// can still reach the dispatcher or the sink it let go of.
bool DomainLink::post(bridge::Dispatcher::Work work) {
  std::lock_guard lock(mutex_);
  if (dispatcher_ == nullptr) return false;
  dispatcher_->post(std::move(work));
  return true;
}

void DomainLink::emit(std::string_view event, const nlohmann::ordered_json& payload) {
  std::lock_guard lock(mutex_);
  if (events_) events_(event, payload);
}

DomainLink::Attachment DomainLink::attach(bridge::Dispatcher& dispatcher) {
  {
    std::lock_guard lock(mutex_);
    dispatcher_ = &dispatcher;
  }
  return Attachment([this] {
    std::lock_guard lock(mutex_);
    dispatcher_ = nullptr;
  });
}

DomainLink::Attachment DomainLink::attach(bridge::EventSink events) {
  {
    std::lock_guard lock(mutex_);
    events_ = std::move(events);
  }
  return Attachment([this] {
    std::lock_guard lock(mutex_);
    events_ = nullptr;
  });
}

}  // namespace varnel::sync
