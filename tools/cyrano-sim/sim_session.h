#pragma once
// A running simulated machine: its socket, what it shows, and the thread that prints and takes in
// every datagram it receives.

#include <chrono>
#include <iosfwd>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <thread>

#include "host/machines/udp_socket.h"
#include "host/machines/wake_pipe.h"
#include "tools/cyrano-sim/inbox.h"
#include "tools/cyrano-sim/sim_options.h"
#include "tools/cyrano-sim/simulated_machine.h"

namespace varnel::sim {

class SimSession {
 public:
  SimSession(const SimOptions& options, machines::UdpSocket socket, machines::WakePipe wake, std::ostream& out);
  SimSession(const SimSession&) = delete;
  SimSession& operator=(const SimSession&) = delete;
  ~SimSession();

  // Sends `command` with the machine's current state; false (and a line on stderr) if it failed.
  bool sendCommand(std::string_view command);
  bool sendRaw(std::string_view text);
  // See SimulatedMachine::setFields.
  std::string setFields(std::span<const std::string> words);
  bool expect(std::string_view command, std::chrono::milliseconds within);
  void print(std::string_view line);
  std::uint16_t localPort() const { return socket_.localPort(); }

 private:
  void receiveUntilStopped();

  machines::UdpSocket socket_;
  machines::WakePipe wake_;
  machines::Ipv4Endpoint varnel_;
  std::ostream& out_;
  std::mutex outLock_;
  std::mutex machineLock_;
  SimulatedMachine machine_;
  Inbox inbox_;
  std::thread receiver_;
};

}  // namespace varnel::sim
