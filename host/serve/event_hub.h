#pragma once
// Host events for serve mode's open event streams. Every event goes to every open stream, as
// server-sent-event text; each stream reads its own queue from its HTTP worker thread.

#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace varnel::serve {

// "event: NAME\ndata: JSON\n\n", the payload as one line of ASCII-only JSON.
std::string serverSentEvent(std::string_view event, const nlohmann::ordered_json& payload);

class EventHub {
 public:
  // Events a stream may have waiting before it is given up as not reading.
  static constexpr std::size_t queueLimit = 10'000;

  struct Stream;

  // One open stream; leaving the hub when destroyed.
  class Subscription {
   public:
    Subscription(std::shared_ptr<EventHub> hub, std::shared_ptr<Stream> stream);
    ~Subscription();
    Subscription(Subscription&&) noexcept = default;
    Subscription& operator=(Subscription&&) noexcept = delete;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    struct Closed {};
    // The text waiting for this stream (possibly several events), "" when nothing came within
    // the wait, or Closed once the hub closed or this stream fell too far behind.
    std::optional<std::string> next(std::chrono::milliseconds wait);

   private:
    std::shared_ptr<EventHub> hub_;
    std::shared_ptr<Stream> stream_;
  };

  // Nothing when the hub is closed or already holds `limit` streams.
  static std::optional<Subscription> subscribe(const std::shared_ptr<EventHub>& hub, std::size_t limit);

  // Safe from any thread; does nothing once closed.
  void publish(std::string_view event, const nlohmann::ordered_json& payload);

  // Ends every stream's wait at once; later subscriptions are refused.
  void close();

  std::size_t openStreams();

 private:
  void leave(const std::shared_ptr<Stream>& stream);

  std::mutex mutex_;
  std::vector<std::shared_ptr<Stream>> streams_;
  bool closed_ = false;
};

}  // namespace varnel::serve
