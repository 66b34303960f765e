#pragma once
// The subcommands over a competition's log.

#include <iosfwd>
#include <optional>
#include <string_view>
#include <vector>

#include "core/facts/log_entry.h"
#include "tools/varnel-cli/subcommand.h"

namespace varnel::cli {

// varnel-cli log dump DB         every entry of the database, one JSON object a line, in id order
// varnel-cli log load DB < FILE  merges JSON lines into the database; a bad line writes nothing
int logCommand(Arguments arguments, Streams streams);

// varnel-cli facts FILE          the fact map of a JSON-lines log: key to its heads, as JSON
int factsCommand(Arguments arguments, Streams streams);

// Reads a JSON-lines log (blank lines skipped); on a bad line, names it on `err` with `context`
// and gives nothing.
std::optional<std::vector<facts::LogEntry>> readLogLines(std::istream& in, std::string_view context, std::ostream& err);

}  // namespace varnel::cli
