// The receive thread: every datagram that names a piste registers its sender and goes to the
// pages as the `cyrano` event.
#include <poll.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <span>
#include <string>

#include "core/cyrano/datagram_bytes.h"
#include "core/cyrano/piste_key.h"
#include "host/machines/machines.h"
#include "host/machines/machines_state.h"

namespace varnel::machines {

namespace {

constexpr std::size_t receiveBufferSize = 2048;

enum class Wait { Datagram, Stop };

// Waits until a datagram can be read or the wake pipe asks the thread to end. A failure to wait
// ends the thread as a failed receive does.
Wait waitForDatagram(int socket, int wake) {
  std::array<pollfd, 2> watched{{{socket, POLLIN, 0}, {wake, POLLIN, 0}}};
  while (true) {
    if (::poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return Wait::Stop;
    }
    if (watched[1].revents != 0) return Wait::Stop;
    if (watched[0].revents != 0) return Wait::Datagram;
  }
}

void handOn(Machines& machines, std::span<const std::uint8_t> bytes, Ipv4Endpoint from,
            const bridge::EventSink& emit) {
  std::string text = cyrano::decodeDatagram(bytes);
  machines.traceHeard(from, text);
  const auto piste = cyrano::pisteKey(text);
  if (!piste) return;
  // Registered before the pages hear of it, so an immediate answer finds the machine.
  machines.remember(*piste, from);
  try {
    machines.heard(*piste, text);
  } catch (...) {
    // As below: the thread goes on whatever a listener does.
  }
  nlohmann::ordered_json payload;
  payload["piste"] = *piste;
  payload["text"] = std::move(text);
  try {
    emit("cyrano", payload);
  } catch (...) {
    // A page that cannot be told is not the machine's problem, and the thread must go on.
  }
}

}  // namespace

void Machines::receiveUntilStopped(const bridge::EventSink& emit) {
  std::array<std::uint8_t, receiveBufferSize> buffer;
  while (waitForDatagram(socket_.descriptor(), wake_.readableDescriptor()) == Wait::Datagram) {
    const auto received = socket_.receive(buffer);
    // The thread ends silently at its first failed receive; the table stays for sending.
    if (std::holds_alternative<SystemError>(received)) return;
    const auto& datagram = std::get<Received>(received);
    // A datagram longer than the buffer would be read cut short, and a cut text could name a
    // piste and carry a half message to the pages: it is dropped whole instead.
    if (datagram.truncated) continue;
    handOn(*this, std::span(buffer).first(datagram.size), datagram.from, emit);
  }
}

void startReceiving(std::shared_ptr<Machines> machines, bridge::EventSink emit) {
  machines->startReceiving(std::move(emit));
}

}  // namespace varnel::machines
