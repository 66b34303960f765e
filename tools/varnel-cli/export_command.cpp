#include "tools/varnel-cli/export_command.h"

#include <optional>
#include <ostream>
#include <string>

#include "core/engine/stages/derived_event.h"
#include "core/exports/event_export.h"
#include "core/facts/fact_log.h"
#include "core/views/event_view.h"
#include "host/store/export_details_records.h"
#include "tools/varnel-cli/log_files.h"

namespace varnel::cli {
namespace {

int usage(Streams streams) {
  streams.err << "usage: varnel-cli export (--log FILE | --db DB) --event ID --format csv|xml\n";
  return exitUsage;
}

struct Options {
  std::optional<std::string> log;
  std::optional<std::string> database;
  std::optional<std::string> event;
  std::optional<std::string> format;
};

std::optional<Options> readOptions(Arguments arguments) {
  Options options;
  for (std::size_t i = 0; i < arguments.size(); i += 2) {
    if (i + 1 >= arguments.size()) return std::nullopt;
    const auto name = arguments[i];
    std::optional<std::string>* slot = name == "--log"      ? &options.log
                                       : name == "--db"     ? &options.database
                                       : name == "--event"  ? &options.event
                                       : name == "--format" ? &options.format
                                                            : nullptr;
    if (slot == nullptr || slot->has_value()) return std::nullopt;
    *slot = std::string(arguments[i + 1]);
  }
  if (!options.event || !options.format || options.log.has_value() == options.database.has_value())
    return std::nullopt;
  return options;
}

}  // namespace

int exportCommand(Arguments arguments, Streams streams) {
  const auto options = readOptions(arguments);
  if (!options) return usage(streams);
  const auto format = exports::exportFormatNamed(*options->format);
  if (!format) {
    streams.err << "export: unknown format " << *options->format << " (csv or xml)\n";
    return exitFailed;
  }
  auto entries = options->log ? entriesOfLogFile(*options->log, "export", streams.err)
                              : entriesOfDatabaseFile(*options->database, "export", streams.err);
  if (!entries) return exitFailed;

  // The device id only matters for writing, which this command never does.
  facts::FactLog log("varnel-cli");
  log.merge(std::move(*entries));
  const auto map = log.read();
  if (!views::hasEventFacts(map, *options->event)) {
    streams.err << "export: no facts for event " << *options->event << '\n';
    return exitFailed;
  }
  const auto event = engine::deriveEvent(map, *options->event);
  // Only the XML names the competition and the event; the spreadsheet reads no records.
  const auto details = options->database && *format == exports::ExportFormat::Xml
                           ? store::exportDetailsOfLogFile(*options->database, *options->event)
                           : exports::ExportDetails{};
  streams.out << exports::exportText(event, *format, details);
  streams.out.flush();
  if (!streams.out) {
    streams.err << "export: cannot write the export\n";
    return exitFailed;
  }
  return exitDone;
}

}  // namespace varnel::cli
