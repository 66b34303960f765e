#pragma once
// `cyrano-sim --replay TRACE`: the machines' side of a trace Varnel recorded (VARNEL_CYRANO_TRACE),
// sent again with the same timing, so that a session seen at a venue can be run again at home.
// Each line of a trace is {"ms": time since the trace began, "way": "in" (heard by Varnel) or
// "out" (sent by it), "peer": "ADDR:PORT" of the machine, "text": the datagram}; only "in" lines
// are sent, each machine (peer address) from a socket of its own.

#include <ostream>

#include "tools/cyrano-sim/sim_options.h"

namespace varnel::sim {

// 0 once everything was sent (answers are printed, not checked), 2 on an unreadable trace or socket.
int replayTrace(const SimOptions& options, std::ostream& out);

}  // namespace varnel::sim
