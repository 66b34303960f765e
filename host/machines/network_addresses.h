#pragma once
// Which of the laptop's addresses to offer for typing into a scoring machine, cable first.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace varnel::machines {

// One IPv4 address of one connection, as the system lists it.
struct ListedAddress {
  std::string network;  // the connection's name as people see it
  std::array<std::uint8_t, 4> ipv4{};
};

enum class ConnectionKind { Cable, Wifi };

struct NetworkAddress {
  ConnectionKind kind = ConnectionKind::Cable;
  std::string network;
  std::string ip;  // dotted decimal
  bool operator==(const NetworkAddress&) const = default;
};

// "cable" or "wifi"
std::string_view kindName(ConnectionKind kind);

// Drops loopback (127/8) and link-local (169.254/16) addresses and connections whose lower-cased
// name names something not worth offering ("bridge", "virtual", "vpn", ...), keeps the ones that
// read as wifi or cable, and orders them cable first, then by name byte by byte, keeping the
// listing's order among equals.
std::vector<NetworkAddress> candidateAddresses(std::span<const ListedAddress> listed);

}  // namespace varnel::machines
