#include "host/machines/network_addresses.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

#include "host/machines/udp_socket.h"

namespace varnel::machines {

namespace {

// Tested in this order; a left-out word wins over the others ("vEthernet (WSL)" is left out).
constexpr std::array<std::string_view, 11> leftOutWords{
    "bridge", "bluetooth", "iphone", "vethernet", "virtual", "vmware", "loopback", "vpn", "tailscale", "zerotier",
    "hyper-v"};
constexpr std::array<std::string_view, 5> wifiWords{"wi-fi", "wifi", "wireless", "wlan", "airport"};
constexpr std::array<std::string_view, 3> cableWords{"ethernet", "lan", "usb"};

std::string lowerCased(const std::string& name) {
  // Full Unicode lower-casing in the root locale, so no language's special rules apply.
  std::string lowered;
  icu::UnicodeString::fromUTF8(name).toLower(icu::Locale::getRoot()).toUTF8String(lowered);
  return lowered;
}

template <std::size_t Count>
bool containsAny(std::string_view name, const std::array<std::string_view, Count>& words) {
  return std::any_of(words.begin(), words.end(), [&](std::string_view word) { return name.find(word) != name.npos; });
}

std::optional<ConnectionKind> kindOf(const std::string& network) {
  const std::string lowered = lowerCased(network);
  if (containsAny(lowered, leftOutWords)) return std::nullopt;
  if (containsAny(lowered, wifiWords)) return ConnectionKind::Wifi;
  if (containsAny(lowered, cableWords)) return ConnectionKind::Cable;
  return std::nullopt;
}

bool offered(const std::array<std::uint8_t, 4>& ipv4) {
  const bool loopback = ipv4[0] == 127;
  const bool linkLocal = ipv4[0] == 169 && ipv4[1] == 254;
  return !loopback && !linkLocal;
}

}  // namespace

std::string_view kindName(ConnectionKind kind) { return kind == ConnectionKind::Wifi ? "wifi" : "cable"; }

std::vector<NetworkAddress> candidateAddresses(std::span<const ListedAddress> listed) {
  std::vector<NetworkAddress> addresses;
  for (const ListedAddress& each : listed) {
    if (!offered(each.ipv4)) continue;
    const auto kind = kindOf(each.network);
    if (!kind) continue;
    addresses.push_back({*kind, each.network, dottedDecimal(each.ipv4)});
  }
  // std::string compares as unsigned bytes, which for UTF-8 is code point order.
  std::stable_sort(addresses.begin(), addresses.end(), [](const NetworkAddress& a, const NetworkAddress& b) {
    if (a.kind != b.kind) return a.kind == ConnectionKind::Cable;
    return a.network < b.network;
  });
  return addresses;
}

}  // namespace varnel::machines
