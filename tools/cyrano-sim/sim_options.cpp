#include "tools/cyrano-sim/sim_options.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstring>

namespace varnel::sim {

namespace {

std::optional<std::uint16_t> portNumber(std::string_view text) {
  std::uint16_t port = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), port);
  if (failure != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return port;
}

std::optional<std::array<std::uint8_t, 4>> ipv4(const std::string& text) {
  in_addr address{};
  if (::inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
  std::array<std::uint8_t, 4> bytes{};
  std::memcpy(bytes.data(), &address.s_addr, 4);
  return bytes;
}

}  // namespace

ParsedOptions parseOptions(std::span<const std::string_view> arguments) {
  SimOptions options;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string_view name = arguments[index];
    if (name == "--help" || name == "-h") return {std::nullopt, {}};
    const bool known = name == "--host" || name == "--piste" || name == "--protocol" || name == "--port" ||
                       name == "--bind-port" || name == "--script";
    if (!known) return {std::nullopt, "unknown option " + std::string(name)};
    if (index + 1 == arguments.size()) return {std::nullopt, std::string(name) + " needs a value"};
    const std::string value(arguments[++index]);
    if (name == "--host") {
      const auto address = ipv4(value);
      if (!address) return {std::nullopt, "--host needs an IPv4 address such as 192.168.1.10"};
      options.host = *address;
    } else if (name == "--piste") {
      options.piste = value;
    } else if (name == "--protocol") {
      if (value != "EFP1" && value != "EFP1.1") return {std::nullopt, "--protocol is EFP1 or EFP1.1"};
      options.protocol = value;
    } else if (name == "--port" || name == "--bind-port") {
      const auto port = portNumber(value);
      if (!port || (name == "--port" && *port == 0)) return {std::nullopt, std::string(name) + " needs a port number"};
      (name == "--port" ? options.port : options.bindPort) = *port;
    } else {
      options.script = value;
    }
  }
  return {options, {}};
}

}  // namespace varnel::sim
