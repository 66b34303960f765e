#pragma once
// `cyrano-sim --bout FILE`: every piste's machine fences its bouts at once, then a summary.

#include <ostream>

#include "tools/cyrano-sim/sim_options.h"

namespace varnel::sim {

// The exit code: 0 when every END was acknowledged, 1 when one was refused or left unanswered
// (or, without --for, a piste was not done), 2 when the script or a socket failed.
int fenceBouts(const SimOptions& options, std::ostream& out);

}  // namespace varnel::sim
