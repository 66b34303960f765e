#pragma once
// The host's side of the scoring-machine bridge: one UDP socket on the Cyrano port, the table of
// which piste's machine speaks from which address, and the receive thread that hands every
// datagram to the pages as the `cyrano` event.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/bridge/command_table.h"

namespace varnel::machines {

inline constexpr std::uint16_t cyranoPort = 50100;

// Ports are parameters only so that tests can use ephemeral ones; the program always uses
// cyranoPort for both.
struct Ports {
  std::uint16_t listen = cyranoPort;    // 0 binds an ephemeral port
  std::uint16_t machines = cyranoPort;  // where answers to a machine are sent
};

class Machines;  // the socket and the piste table; shared by the receive thread and the commands

// Why no machine can be heard: the system's text and " (os error {code})", or nothing.
using Unheard = std::optional<std::string>;

struct Listener {
  std::shared_ptr<Machines> machines;  // absent when the socket did not open
  Unheard unheard;
};

// Binds 0.0.0.0 on ports.listen; one attempt, never fatal.
Listener openListener(Ports ports = {});

// Starts the receive thread and returns at once; it ends silently at its first receive error.
// Machines owns the thread and stops and joins it when its last reference is dropped, so drop
// that reference before whatever `emit` reaches (the shell) is destroyed.
void startReceiving(std::shared_ptr<Machines> machines, bridge::EventSink emit);

// Adds `cyrano_status` and `cyrano_send`.
void addMachineCommands(bridge::CommandTable& commands, const Listener& listener);

}  // namespace varnel::machines
