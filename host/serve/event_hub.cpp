#include "host/serve/event_hub.h"

#include <algorithm>
#include <condition_variable>
#include <utility>

namespace varnel::serve {

std::string serverSentEvent(std::string_view event, const nlohmann::ordered_json& payload) {
  std::string text = "event: ";
  text += event;
  text += "\ndata: ";
  // One line, ASCII only: a payload can never end the `data:` field or the event early.
  text += payload.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
  text += "\n\n";
  return text;
}

struct EventHub::Stream {
  std::condition_variable wake;
  std::deque<std::string> waiting;  // guarded by the hub's mutex
  bool ended = false;
};

EventHub::Subscription::Subscription(std::shared_ptr<EventHub> hub, std::shared_ptr<Stream> stream)
    : hub_(std::move(hub)), stream_(std::move(stream)) {}

EventHub::Subscription::~Subscription() {
  if (hub_) hub_->leave(stream_);
}

std::optional<std::string> EventHub::Subscription::next(std::chrono::milliseconds wait) {
  std::unique_lock lock(hub_->mutex_);
  stream_->wake.wait_for(lock, wait, [this] { return stream_->ended || !stream_->waiting.empty(); });
  if (stream_->ended) return std::nullopt;
  std::string text;
  for (auto& event : stream_->waiting) text += event;
  stream_->waiting.clear();
  return text;
}

std::optional<EventHub::Subscription> EventHub::subscribe(const std::shared_ptr<EventHub>& hub, std::size_t limit) {
  auto stream = std::make_shared<Stream>();
  {
    std::lock_guard lock(hub->mutex_);
    if (hub->closed_ || hub->streams_.size() >= limit) return std::nullopt;
    hub->streams_.push_back(stream);
  }
  return Subscription(hub, std::move(stream));
}

void EventHub::publish(std::string_view event, const nlohmann::ordered_json& payload) {
  const auto text = serverSentEvent(event, payload);
  std::lock_guard lock(mutex_);
  if (closed_) return;
  for (auto& stream : streams_) {
    if (stream->ended) continue;
    if (stream->waiting.size() >= queueLimit) {
      // A stream that stopped reading would otherwise grow without end; ending it lets the page
      // notice and open a new one.
      stream->ended = true;
      stream->waiting.clear();
    } else {
      stream->waiting.push_back(text);
    }
    stream->wake.notify_one();
  }
}

void EventHub::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  for (auto& stream : streams_) {
    stream->ended = true;
    stream->wake.notify_one();
  }
}

std::size_t EventHub::openStreams() {
  std::lock_guard lock(mutex_);
  return streams_.size();
}

void EventHub::leave(const std::shared_ptr<Stream>& stream) {
  std::lock_guard lock(mutex_);
  std::erase(streams_, stream);
}

}  // namespace varnel::serve
