#pragma once
// The socket of the index-th simulated machine of a run: on the address `--bind` gives it (the
// first address, then the next ones), else on any address, at the simulator's port.

#include <cstddef>
#include <optional>

#include "host/machines/udp_socket.h"
#include "tools/cyrano-sim/sim_options.h"

namespace varnel::sim {

// Nothing when it cannot be bound; the reason is told on standard error.
std::optional<machines::UdpSocket> machineSocket(const SimOptions& options, std::size_t index);

}  // namespace varnel::sim
