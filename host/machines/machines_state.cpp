#include "host/machines/machines_state.h"

#include <stdexcept>

namespace varnel::machines {

Machines::Machines(UdpSocket socket, WakePipe wake, std::uint16_t machinesPort)
    : socket_(std::move(socket)), wake_(std::move(wake)), machinesPort_(machinesPort) {}

Machines::~Machines() {
  // Should the last reference be dropped by the receive thread itself (through something `emit`
  // holds), joining would wait for ourselves; that thread is then left to end with the process.
  if (receiver_.joinable() && receiver_.get_id() == std::this_thread::get_id()) {
    receiver_.detach();
    return;
  }
  stopReceiving();
}

void Machines::startReceiving(bridge::EventSink emit) {
  if (receiver_.joinable()) throw std::logic_error("The Cyrano receive thread was started twice");
  receiver_ = std::thread([this, emit = std::move(emit)] { receiveUntilStopped(emit); });
}

void Machines::stopReceiving() {
  if (!receiver_.joinable()) return;
  wake_.wake();
  receiver_.join();
}

void Machines::remember(const std::string& piste, Ipv4Endpoint from) {
  std::lock_guard lock(pistesLock_);
  pistes_.insert_or_assign(piste, from);
}

std::optional<Ipv4Endpoint> Machines::machineOn(const std::string& piste) const {
  std::lock_guard lock(pistesLock_);
  const auto found = pistes_.find(piste);
  if (found == pistes_.end()) return std::nullopt;
  return found->second;
}

}  // namespace varnel::machines
