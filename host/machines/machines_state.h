#pragma once
// The state the receive thread shares with the page commands: the Cyrano socket and the table of
// which address each piste's machine last spoke from. Any device on the venue network can name
// new pistes, so the table keeps at most `pisteLimit` of them, forgetting the longest silent first.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "host/bridge/command_table.h"
#include "host/machines/datagram_trace.h"
#include "host/machines/udp_socket.h"
#include "host/machines/wake_pipe.h"

namespace varnel::machines {

class Machines {
 public:
  Machines(UdpSocket socket, WakePipe wake, std::uint16_t machinesPort);
  Machines(const Machines&) = delete;
  Machines& operator=(const Machines&) = delete;
  // Stops and joins the receive thread, so it never outlives the socket it reads. Drop the last
  // reference before whatever `emit` reaches is destroyed.
  ~Machines();

  // Starts the one receive thread (see startReceiving in machines.h). Called once.
  void startReceiving(bridge::EventSink emit);
  // Ends the receive thread and waits for it; does nothing when none runs.
  void stopReceiving();

  // Who hears each datagram that names a piste besides the pages: the machines' sessions, which
  // run on the domain thread, so `hearing` only hands the datagram over. Safe from any thread.
  using Hearing = std::function<void(const std::string& piste, const std::string& text)>;
  void setHearing(Hearing hearing);
  void heard(const std::string& piste, const std::string& text) const;

  // Far more pistes than any venue has, so only a flood of made-up names ever loses one.
  static constexpr std::size_t pisteLimit = 512;

  // The receive thread's one write: piste names are kept exactly, so "Red" and "RED" differ.
  void remember(const std::string& piste, Ipv4Endpoint from);
  std::optional<Ipv4Endpoint> machineOn(const std::string& piste) const;
  std::size_t pisteCount() const;

  // From now on every datagram heard and sent is also recorded in `trace` (nothing: none).
  void setTrace(std::shared_ptr<DatagramTrace> trace);
  // The receive thread's record of a datagram heard.
  void traceHeard(Ipv4Endpoint from, std::string_view text) const;
  // Sends `text` to `to` as one datagram of ISO-8859-1 bytes, recorded in the trace. Receiving
  // and sending share the socket without a lock; the kernel serialises datagrams.
  std::optional<SystemError> sendText(std::string_view text, Ipv4Endpoint to) const;

  const UdpSocket& socket() const { return socket_; }
  std::uint16_t listeningPort() const { return socket_.localPort(); }
  std::uint16_t machinesPort() const { return machinesPort_; }

 private:
  void receiveUntilStopped(const bridge::EventSink& emit);

  UdpSocket socket_;
  WakePipe wake_;
  std::uint16_t machinesPort_;
  struct Heard {
    Ipv4Endpoint from;
    std::uint64_t when = 0;  // the count of datagrams remembered before this one
  };

  mutable std::mutex pistesLock_;
  std::map<std::string, Heard, std::less<>> pistes_;
  std::uint64_t heardCount_ = 0;
  mutable std::mutex hearingLock_;
  Hearing hearing_;
  // The trace as set now; sending and hearing record outside the lock.
  std::shared_ptr<DatagramTrace> currentTrace() const;
  mutable std::mutex traceLock_;
  std::shared_ptr<DatagramTrace> trace_;
  std::thread receiver_;
};

}  // namespace varnel::machines
