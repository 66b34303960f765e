#pragma once
// cyrano-sim's command line.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace varnel::sim {

struct SimOptions {
  std::array<std::uint8_t, 4> host{127, 0, 0, 1};  // where Varnel runs
  std::string piste = "1";
  std::string protocol = "EFP1";
  std::uint16_t port = 50100;      // Varnel's port
  std::uint16_t bindPort = 50100;  // the simulator's own; Varnel answers machines on 50100
  std::optional<std::string> script;
};

struct ParsedOptions {
  std::optional<SimOptions> options;  // absent on a problem or when help was asked for
  std::string problem;                // empty when the line was understood
};

inline constexpr std::string_view simUsage =
    "usage: cyrano-sim [--host ADDR] [--piste NAME] [--protocol EFP1|EFP1.1] [--port N] [--bind-port N]"
    " [--script FILE]";

ParsedOptions parseOptions(std::span<const std::string_view> arguments);

}  // namespace varnel::sim
