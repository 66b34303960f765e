#include "host/machines/machines_state.h"

#include <algorithm>
#include <stdexcept>

#include "core/cyrano/datagram_bytes.h"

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
  const Heard heard{from, heardCount_++};
  if (const auto known = pistes_.find(piste); known != pistes_.end()) {
    known->second = heard;
    return;
  }
  // A scan of the small table per new piste; known pistes, the usual case, never pay it.
  if (pistes_.size() >= pisteLimit) {
    pistes_.erase(std::ranges::min_element(pistes_, {}, [](const auto& entry) { return entry.second.when; }));
  }
  pistes_.emplace(piste, heard);
}

std::optional<Ipv4Endpoint> Machines::machineOn(const std::string& piste) const {
  std::lock_guard lock(pistesLock_);
  const auto found = pistes_.find(piste);
  if (found == pistes_.end()) return std::nullopt;
  return found->second.from;
}

void Machines::setHearing(Hearing hearing) {
  std::lock_guard lock(hearingLock_);
  hearing_ = std::move(hearing);
}

void Machines::heard(const std::string& piste, const std::string& text) const {
  Hearing hearing;
  {
    std::lock_guard lock(hearingLock_);
    hearing = hearing_;
  }
  if (hearing) hearing(piste, text);
}

void Machines::setTrace(std::shared_ptr<DatagramTrace> trace) {
  std::lock_guard lock(traceLock_);
  trace_ = std::move(trace);
}

std::shared_ptr<DatagramTrace> Machines::currentTrace() const {
  std::lock_guard lock(traceLock_);
  return trace_;
}

void Machines::traceHeard(Ipv4Endpoint from, std::string_view text) const {
  if (const auto trace = currentTrace()) trace->record(DatagramTrace::Way::In, from, text);
}

std::optional<SystemError> Machines::sendText(std::string_view text, Ipv4Endpoint to) const {
  const auto trace = currentTrace();
  // Recorded before it leaves, so that an answer heard at once is never traced ahead of it.
  if (trace) trace->record(DatagramTrace::Way::Out, to, text);
  return socket_.sendTo(cyrano::encodeDatagram(text), to);
}

std::size_t Machines::pisteCount() const {
  std::lock_guard lock(pistesLock_);
  return pistes_.size();
}

}  // namespace varnel::machines
