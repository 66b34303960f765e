#pragma once
// The event page's view model from the command line.

#include "tools/varnel-cli/subcommand.h"

namespace varnel::cli {

// varnel-cli view --log FILE --event ID   the view of one event of a JSON-lines log
// varnel-cli view --db DB --event ID      the same from a competition's database
int viewCommand(Arguments arguments, Streams streams);

}  // namespace varnel::cli
