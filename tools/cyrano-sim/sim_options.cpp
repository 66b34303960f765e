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

std::optional<double> seconds(std::string_view text) {
  double value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (failure != std::errc{} || end != text.data() + text.size() || !(value > 0)) return std::nullopt;
  return value;
}

std::optional<std::array<std::uint8_t, 4>> ipv4(const std::string& text) {
  in_addr address{};
  if (::inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
  std::array<std::uint8_t, 4> bytes{};
  std::memcpy(bytes.data(), &address.s_addr, 4);
  return bytes;
}

bool takesValue(std::string_view name) {
  for (const auto* known : {"--host", "--piste", "--pistes", "--protocol", "--port", "--bind", "--bind-port", "--script",
                            "--bout", "--replay", "--info-every", "--for", "--within", "--spread"})
    if (name == known) return true;
  return false;
}

}  // namespace

std::array<std::uint8_t, 4> addressAfter(std::array<std::uint8_t, 4> first, std::size_t steps) {
  std::uint32_t value = (std::uint32_t{first[0]} << 24) | (std::uint32_t{first[1]} << 16) |
                        (std::uint32_t{first[2]} << 8) | first[3];
  value += static_cast<std::uint32_t>(steps);
  return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
          static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

ParsedOptions parseOptions(std::span<const std::string_view> arguments) {
  SimOptions options;
  std::vector<std::string> named;
  std::size_t numbered = 0;
  for (std::size_t index = 0; index < arguments.size(); ++index) {
    const std::string_view name = arguments[index];
    if (name == "--help" || name == "-h") return {std::nullopt, {}};
    if (name == "--quiet") {
      options.quiet = true;
      continue;
    }
    if (!takesValue(name)) return {std::nullopt, "unknown option " + std::string(name)};
    if (index + 1 == arguments.size()) return {std::nullopt, std::string(name) + " needs a value"};
    const std::string value(arguments[++index]);
    if (name == "--host" || name == "--bind") {
      const auto address = ipv4(value);
      if (!address) return {std::nullopt, std::string(name) + " needs an IPv4 address such as 192.168.1.10"};
      (name == "--host" ? options.host : options.bind.emplace()) = *address;
    } else if (name == "--piste") {
      named.push_back(value);
    } else if (name == "--pistes") {
      const auto count = portNumber(value);
      if (!count || *count == 0 || *count > 1000) return {std::nullopt, "--pistes needs a number from 1 to 1000"};
      numbered = *count;
    } else if (name == "--protocol") {
      if (value != "EFP1" && value != "EFP1.1") return {std::nullopt, "--protocol is EFP1 or EFP1.1"};
      options.protocol = value;
    } else if (name == "--port" || name == "--bind-port") {
      const auto port = portNumber(value);
      if (!port || (name == "--port" && *port == 0)) return {std::nullopt, std::string(name) + " needs a port number"};
      (name == "--port" ? options.port : options.bindPort) = *port;
    } else if (name == "--info-every" || name == "--for" || name == "--within" || name == "--spread") {
      const auto duration = seconds(value);
      if (!duration) return {std::nullopt, std::string(name) + " needs a number of seconds above 0"};
      (name == "--info-every" ? options.infoEvery : name == "--spread" ? options.spread : options.runFor) = *duration;
      options.mustFinish = options.mustFinish || name == "--within";
    } else {
      (name == "--script" ? options.script : name == "--bout" ? options.bout : options.replay) = value;
    }
  }
  if ((options.script ? 1 : 0) + (options.bout ? 1 : 0) + (options.replay ? 1 : 0) > 1)
    return {std::nullopt, "give one of --script, --bout and --replay"};
  for (std::size_t number = 1; number <= numbered; ++number) named.push_back(std::to_string(number));
  if (!named.empty()) options.pistes = std::move(named);
  options.piste = options.pistes.front();
  if (options.pistes.size() > 1 && !options.bout)
    return {std::nullopt, "several machines fence a --bout script"};
  // Every machine is answered on the Cyrano port of its own address.
  if (options.pistes.size() > 1 && !options.bind)
    return {std::nullopt, "several machines need --bind ADDR: each machine has an address of its own"};
  return {options, {}};
}

}  // namespace varnel::sim
