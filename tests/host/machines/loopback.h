#pragma once
// Helpers for tests that talk UDP on the loopback interface: stand-in machines and a recorder of
// the events the receive thread emits.

#include <poll.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/cyrano/datagram_bytes.h"
#include "host/bridge/command_table.h"
#include "host/machines/udp_socket.h"

namespace varnel::machines::testing {

inline UdpSocket loopbackSocket(std::uint16_t port = 0) {
  auto bound = UdpSocket::bind({Ipv4Endpoint::loopback, port});
  if (!std::holds_alternative<UdpSocket>(bound)) throw std::runtime_error(std::get<SystemError>(bound).text());
  return std::move(std::get<UdpSocket>(bound));
}

inline Ipv4Endpoint loopbackPort(std::uint16_t port) { return {Ipv4Endpoint::loopback, port}; }

inline void sendText(const UdpSocket& from, std::uint16_t toPort, std::string_view bytes) {
  const std::vector<std::uint8_t> datagram(bytes.begin(), bytes.end());
  if (auto failure = from.sendTo(datagram, loopbackPort(toPort))) throw std::runtime_error(failure->text());
}

// The bytes of the next datagram, or nothing within the time.
inline std::optional<std::string> receiveText(const UdpSocket& socket,
                                              std::chrono::milliseconds within = std::chrono::seconds(5)) {
  pollfd watched{socket.descriptor(), POLLIN, 0};
  if (::poll(&watched, 1, static_cast<int>(within.count())) <= 0) return std::nullopt;
  std::vector<std::uint8_t> buffer(70000);
  auto received = socket.receive(buffer);
  if (!std::holds_alternative<Received>(received)) return std::nullopt;
  return std::string(buffer.begin(), buffer.begin() + static_cast<long>(std::get<Received>(received).size));
}

class EventRecorder {
 public:
  bridge::EventSink sink() {
    return [this](std::string_view event, const nlohmann::ordered_json& payload) {
      std::lock_guard lock(mutex_);
      events_.push_back(std::string(event) + " " + payload.dump());
      arrived_.notify_all();
    };
  }

  // The events so far once there are at least `count`, or all that came within the time.
  std::vector<std::string> waitFor(std::size_t count, std::chrono::milliseconds within = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex_);
    arrived_.wait_for(lock, within, [&] { return events_.size() >= count; });
    return events_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::string> events_;
};

}  // namespace varnel::machines::testing
