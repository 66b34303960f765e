#pragma once
// varnel-cli act --db FILE --event ID ACT-JSON: one of the event page's acts run against a
// competition's log file exactly as the page's event_act command runs it; prints the answer.

#include "tools/varnel-cli/subcommand.h"

namespace varnel::cli {

int actCommand(Arguments arguments, Streams streams);

}  // namespace varnel::cli
