#pragma once
// The event's downloads from the command line.

#include "tools/varnel-cli/subcommand.h"

namespace varnel::cli {

// varnel-cli export --log FILE --event ID --format csv|xml   from a JSON-lines log: only what
//                                                             the facts hold
// varnel-cli export --db DB --event ID --format csv|xml      from a competition's database; in a
//                                                             data folder, with the competition's
//                                                             and the event's details
int exportCommand(Arguments arguments, Streams streams);

}  // namespace varnel::cli
