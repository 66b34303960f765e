#pragma once
// cyrano-sim's command line.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::sim {

struct SimOptions {
  std::array<std::uint8_t, 4> host{127, 0, 0, 1};  // where Varnel runs
  std::string piste = "1";                         // the first of `pistes`
  std::vector<std::string> pistes{"1"};            // one machine each
  std::string protocol = "EFP1";
  std::uint16_t port = 50100;      // Varnel's port
  std::uint16_t bindPort = 50100;  // the simulator's own; Varnel answers machines on 50100
  // The first machine's address; the next machines take the following ones (10.0.0.2, 10.0.0.3, ...),
  // since Varnel tells machines apart by their address and answers each on the Cyrano port.
  std::optional<std::array<std::uint8_t, 4>> bind;
  std::optional<std::string> script;  // commands, as typed at the prompt
  std::optional<std::string> bout;    // a bout script (see bout_script.h) every machine fences
  std::optional<std::string> replay;  // a trace whose machine side is sent again
  std::optional<double> infoEvery;    // seconds between the INFO every machine sends all the time
  std::optional<double> runFor;       // seconds after which the machines stop
  bool mustFinish = false;            // every piste must be done by then (--within)
  std::optional<double> spread;       // seconds over which the machines' starts are spread evenly
  bool quiet = false;                 // only the summary, not every datagram
};

struct ParsedOptions {
  std::optional<SimOptions> options;  // absent on a problem or when help was asked for
  std::string problem;                // empty when the line was understood
};

inline constexpr std::string_view simUsage =
    "usage: cyrano-sim [--host ADDR] [--port N] [--bind ADDR] [--bind-port N] [--protocol EFP1|EFP1.1]\n"
    "                  [--piste NAME]... [--pistes N] [--script FILE | --bout FILE | --replay TRACE]\n"
    "                  [--info-every SECONDS] [--for SECONDS | --within SECONDS] [--spread SECONDS] [--quiet]\n"
    "  --script FILE   run the commands of FILE (see `help` at the prompt) on one machine\n"
    "  --bout FILE     each machine asks for its bouts (NEXT) and fences every bout it is shown with\n"
    "                  the steps of FILE, until it is shown none: lines `SECONDS ACTION`, actions\n"
    "                  fence, halt, pause, touch SIDE, double, white SIDE, card yellow|red SIDE,\n"
    "                  pcard 1|2|3 SIDE, score R L, priority R|L|N, abandon SIDE, end (last);\n"
    "                  SIDE is right or left. An END unanswered or a NEXT without DISP is sent again\n"
    "                  every second. Prints a summary: datagrams sent and received, END->ACK times.\n"
    "  --replay TRACE  send the machines' datagrams of a trace Varnel recorded again, with the same\n"
    "                  timing (one machine per address heard, from --bind on when given)\n"
    "  --pistes N      machines on pistes 1..N (or give --piste several times); with more than one\n"
    "                  machine, --bind gives the first machine's address, the others the next ones\n"
    "  --info-every S  every machine also sends INFO every S seconds (a load)\n"
    "  --for S         stop after S seconds\n"
    "  --within S      stop after S seconds at the latest; a piste not done by then is a failure\n"
    "  --spread S      start the machines one after another over S seconds, not all at once\n"
    "Exit 0 when every END was acknowledged, 1 otherwise or on a missed expectation, 2 on a mistake.";

ParsedOptions parseOptions(std::span<const std::string_view> arguments);

// The address `steps` after `first`: 10.0.0.2 + 3 is 10.0.0.5.
std::array<std::uint8_t, 4> addressAfter(std::array<std::uint8_t, 4> first, std::size_t steps);

}  // namespace varnel::sim
