#include "tools/varnel-cli/cyrano_command.h"

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/cyrano/datagram_bytes.h"
#include "core/cyrano/format.h"
#include "core/cyrano/message_json.h"
#include "core/cyrano/parse.h"
#include "core/json/bounded_json.h"
#include "tools/varnel-cli/bounded_input.h"

namespace varnel::cli {

namespace {

// A datagram is at most 2048 bytes and its JSON a few hundred more; anything near this is no
// message at all.
constexpr std::size_t longestInput = 64 * 1024;

int parseDatagram(Streams streams) {
  const auto input = readAtMost(streams.in, longestInput);
  if (!input) {
    streams.err << tooLongLine("cyrano parse", longestInput);
    return exitFailed;
  }
  const std::string& bytes = *input;
  const std::vector<std::uint8_t> datagram(bytes.begin(), bytes.end());
  const auto message = cyrano::parseCyrano(cyrano::decodeDatagram(datagram));
  if (!message) {
    streams.err << "cyrano parse: not a Cyrano message (the protocol must be EFP1 or EFP1.1 and the command not empty)\n";
    return exitFailed;
  }
  streams.out << cyrano::toJson(*message).dump(2) << '\n';
  return exitDone;
}

int formatMessage(Streams streams) {
  const auto input = readAtMost(streams.in, longestInput);
  if (!input) {
    streams.err << tooLongLine("cyrano format", longestInput);
    return exitFailed;
  }
  const auto json = bounded::parse(*input);
  if (json.is_discarded()) {
    streams.err << "cyrano format: the input is not valid JSON\n";
    return exitFailed;
  }
  const cyrano::MessageFromJson read = cyrano::messageFromJson(json);
  if (!read.message) {
    streams.err << "cyrano format: " << read.problem << '\n';
    return exitFailed;
  }
  streams.out << cyrano::formatCyrano(*read.message) << '\n';
  return exitDone;
}

}  // namespace

int cyranoCommand(Arguments arguments, Streams streams) {
  if (arguments.size() == 1 && arguments[0] == "parse") return parseDatagram(streams);
  if (arguments.size() == 1 && arguments[0] == "format") return formatMessage(streams);
  streams.err << "usage: varnel-cli cyrano parse|format (reads stdin)\n";
  return exitUsage;
}

}  // namespace varnel::cli
