#include "tools/varnel-cli/cyrano_command.h"

#include <cstdint>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/cyrano/datagram_bytes.h"
#include "core/cyrano/format.h"
#include "core/cyrano/message_json.h"
#include "core/cyrano/parse.h"

namespace varnel::cli {

namespace {

std::string readAll(std::istream& in) { return {std::istreambuf_iterator<char>(in), {}}; }

int parseDatagram(Streams streams) {
  const std::string bytes = readAll(streams.in);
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
  const auto json = nlohmann::json::parse(readAll(streams.in), nullptr, /*allow_exceptions=*/false);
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
