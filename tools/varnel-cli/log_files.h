#pragma once
// Reading a competition's log from a JSON-lines file or from its database, for the subcommands
// that look at one event. Failures are named on `err` in one line, prefixed with the command.

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/facts/log_entry.h"

namespace varnel::cli {

std::optional<std::vector<facts::LogEntry>> entriesOfLogFile(const std::string& file, std::string_view command,
                                                             std::ostream& err);
// The database must exist: a mistyped path is never created.
std::optional<std::vector<facts::LogEntry>> entriesOfDatabaseFile(const std::string& file, std::string_view command,
                                                                  std::ostream& err);

}  // namespace varnel::cli
