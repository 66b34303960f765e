#pragma once
// varnel-cli machines --db FILE [--events JSON]: the dialogue with the scoring machines without a
// network. Each line of standard input is one datagram as a machine sent it; each is answered as
// the Machines panel answers it, what it records is written to the competition's log, and one
// JSON line tells what was sent, recorded and shown.

#include "tools/varnel-cli/subcommand.h"

namespace varnel::cli {

int machinesCommand(Arguments arguments, Streams streams);

}  // namespace varnel::cli
