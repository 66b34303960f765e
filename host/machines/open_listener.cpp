#include <memory>
#include <variant>

#include "host/machines/machines.h"
#include "host/machines/machines_state.h"

namespace varnel::machines {

Listener openListener(Ports ports) {
  auto bound = UdpSocket::bind({Ipv4Endpoint::any, ports.listen});
  if (auto* failure = std::get_if<SystemError>(&bound)) return {nullptr, failure->text()};
  auto wake = WakePipe::open();
  if (auto* failure = std::get_if<SystemError>(&wake)) return {nullptr, failure->text()};
  // Shared by the shell's state, the receive thread's owner and the send command.
  auto machines = std::make_shared<Machines>(std::move(std::get<UdpSocket>(bound)), std::move(std::get<WakePipe>(wake)),
                                             ports.machines);
  return {std::move(machines), std::nullopt};
}

}  // namespace varnel::machines
