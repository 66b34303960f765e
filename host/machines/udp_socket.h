#pragma once
// A blocking IPv4 UDP socket. The program sets no socket option on it: machines talk to it with
// plain datagrams, and a second copy of the program must fail to bind rather than share the port.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "host/machines/system_error.h"

namespace varnel::machines {

struct Ipv4Endpoint {
  std::array<std::uint8_t, 4> address{};
  std::uint16_t port = 0;

  static constexpr std::array<std::uint8_t, 4> any{0, 0, 0, 0};
  static constexpr std::array<std::uint8_t, 4> loopback{127, 0, 0, 1};

  // "192.168.1.20:50100"
  std::string text() const;
  bool operator==(const Ipv4Endpoint&) const = default;
};

// "192.168.1.20"
std::string dottedDecimal(const std::array<std::uint8_t, 4>& address);

struct Received {
  std::size_t size = 0;  // bytes placed in the buffer
  Ipv4Endpoint from;
  bool truncated = false;  // the datagram was longer than the buffer and its end is lost
};

class UdpSocket {
 public:
  static std::variant<UdpSocket, SystemError> bind(Ipv4Endpoint local);

  UdpSocket(UdpSocket&& other) noexcept;
  UdpSocket& operator=(UdpSocket&& other) noexcept;
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;
  ~UdpSocket();

  // Sends all of `bytes` as one datagram; safe while another thread receives.
  std::optional<SystemError> sendTo(std::span<const std::uint8_t> bytes, Ipv4Endpoint to) const;

  // Waits for one datagram. Interrupted waits are resumed rather than reported.
  std::variant<Received, SystemError> receive(std::span<std::uint8_t> buffer) const;

  std::uint16_t localPort() const;
  int descriptor() const { return descriptor_; }

 private:
  explicit UdpSocket(int descriptor) : descriptor_(descriptor) {}
  int descriptor_ = -1;
};

}  // namespace varnel::machines
