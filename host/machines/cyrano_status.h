#pragma once

#include <span>

#include "host/bridge/command_table.h"
#include "host/machines/machines.h"
#include "host/machines/network_addresses.h"

namespace varnel::machines {

// The answer of `cyrano_status`: {port, listening, problem, addresses: [{kind, network, ip}]}.
bridge::Answer cyranoStatus(const Unheard& unheard, std::span<const NetworkAddress> addresses);

}  // namespace varnel::machines
