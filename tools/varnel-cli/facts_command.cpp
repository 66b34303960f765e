#include <fstream>
#include <ostream>

#include "core/facts/fact_log.h"
#include "core/facts/log_entry_json.h"
#include "tools/varnel-cli/log_command.h"

namespace varnel::cli {

int factsCommand(Arguments arguments, Streams streams) {
  if (arguments.size() != 1) {
    streams.err << "usage: varnel-cli facts FILE\n";
    return exitUsage;
  }
  std::ifstream file{std::string(arguments[0])};
  if (!file) {
    streams.err << "facts: cannot read " << arguments[0] << '\n';
    return exitFailed;
  }
  const auto entries = readLogLines(file, "facts", streams.err);
  if (!entries) return exitFailed;
  // The device id only matters for writing, which this command never does.
  facts::FactLog log("varnel-cli");
  log.merge(*entries);
  nlohmann::ordered_json map = nlohmann::ordered_json::object();
  for (const auto& key : log.read()) {
    auto& heads = map[std::string(key.key)] = nlohmann::ordered_json::array();
    for (const auto* head : key.heads) heads.push_back(facts::logEntryToJson(*head));
  }
  streams.out << map.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
  return exitDone;
}

}  // namespace varnel::cli
