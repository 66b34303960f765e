#include "tools/varnel-cli/view_command.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/facts/fact_log.h"
#include "core/views/event_view.h"
#include "tools/varnel-cli/log_files.h"

namespace varnel::cli {
namespace {

int usage(Streams streams) {
  streams.err << "usage: varnel-cli view --log FILE --event ID | varnel-cli view --db DB --event ID\n";
  return exitUsage;
}

struct Options {
  std::optional<std::string> log;
  std::optional<std::string> database;
  std::optional<std::string> event;
};

std::optional<Options> readOptions(Arguments arguments) {
  Options options;
  for (std::size_t i = 0; i < arguments.size(); i += 2) {
    if (i + 1 >= arguments.size()) return std::nullopt;
    const auto name = arguments[i];
    std::optional<std::string>* slot = name == "--log"     ? &options.log
                                       : name == "--db"    ? &options.database
                                       : name == "--event" ? &options.event
                                                           : nullptr;
    if (slot == nullptr || slot->has_value()) return std::nullopt;
    *slot = std::string(arguments[i + 1]);
  }
  if (!options.event || options.log.has_value() == options.database.has_value()) return std::nullopt;
  return options;
}

}  // namespace

int viewCommand(Arguments arguments, Streams streams) {
  const auto options = readOptions(arguments);
  if (!options) return usage(streams);
  auto entries = options->log ? entriesOfLogFile(*options->log, "view", streams.err)
                              : entriesOfDatabaseFile(*options->database, "view", streams.err);
  if (!entries) return exitFailed;

  // The device id only matters for writing, which this command never does.
  facts::FactLog log("varnel-cli");
  log.merge(std::move(*entries));
  const auto map = log.read();
  if (!views::hasEventFacts(map, *options->event)) {
    streams.err << "No facts for event " << *options->event << '\n';
    return exitFailed;
  }
  streams.out << views::eventView(map, *options->event).dump(2, ' ', false, nlohmann::json::error_handler_t::replace)
              << '\n';
  return exitDone;
}

}  // namespace varnel::cli
