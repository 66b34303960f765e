#include "tools/cyrano-sim/machine_socket.h"

#include <iostream>
#include <utility>
#include <variant>

namespace varnel::sim {

std::optional<machines::UdpSocket> machineSocket(const SimOptions& options, std::size_t index) {
  const auto address = options.bind ? addressAfter(*options.bind, index) : machines::Ipv4Endpoint::any;
  auto bound = machines::UdpSocket::bind({address, options.bindPort});
  if (const auto* failure = std::get_if<machines::SystemError>(&bound)) {
    std::cerr << "cyrano-sim: cannot listen on " << machines::Ipv4Endpoint{address, options.bindPort}.text() << ": "
              << failure->text() << '\n';
    return std::nullopt;
  }
  return std::move(std::get<machines::UdpSocket>(bound));
}

}  // namespace varnel::sim
