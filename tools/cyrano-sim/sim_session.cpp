#include "tools/cyrano-sim/sim_session.h"

#include <poll.h>

#include <array>
#include <iostream>

#include "core/cyrano/datagram_bytes.h"
#include "core/cyrano/parse.h"
#include "tools/cyrano-sim/describe.h"

namespace varnel::sim {

namespace {

// A received text may hold line breaks; each datagram must stay on one printed line.
std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

}  // namespace

SimSession::SimSession(const SimOptions& options, machines::UdpSocket socket, machines::WakePipe wake,
                       std::ostream& out)
    : socket_(std::move(socket)),
      wake_(std::move(wake)),
      varnel_{options.host, options.port},
      out_(out),
      machine_(options.protocol, options.piste),
      receiver_([this] { receiveUntilStopped(); }) {}

SimSession::~SimSession() {
  wake_.wake();
  receiver_.join();
}

void SimSession::print(std::string_view line) {
  std::lock_guard lock(outLock_);
  out_ << line << std::endl;
}

bool SimSession::sendRaw(std::string_view text) {
  // Printed first: on a fast network the answer can arrive before a later print would run.
  print("> " + oneLine(std::string(text)));
  const auto failure = socket_.sendTo(cyrano::encodeDatagram(text), varnel_);
  if (!failure) return true;
  std::lock_guard lock(outLock_);
  std::cerr << "cyrano-sim: cannot send to " << varnel_.text() << ": " << failure->text() << std::endl;
  return false;
}

bool SimSession::sendCommand(std::string_view command) {
  std::string text;
  {
    std::lock_guard lock(machineLock_);
    text = machine_.message(command);
  }
  return sendRaw(text);
}

std::string SimSession::setFields(std::span<const std::string> words) {
  std::lock_guard lock(machineLock_);
  return machine_.setFields(words);
}

bool SimSession::expect(std::string_view command, std::chrono::milliseconds within) {
  return inbox_.take(command, within);
}

void SimSession::receiveUntilStopped() {
  // Larger than any datagram the software sends, so what it says is printed whole.
  std::array<std::uint8_t, 65536> buffer;
  while (true) {
    std::array<pollfd, 2> watched{{{socket_.descriptor(), POLLIN, 0}, {wake_.readableDescriptor(), POLLIN, 0}}};
    if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) return;
    if (watched[1].revents != 0) return;
    if (watched[0].revents == 0) continue;
    const auto received = socket_.receive(buffer);
    if (!std::holds_alternative<machines::Received>(received)) return;
    const std::string text = cyrano::decodeDatagram(std::span(buffer).first(std::get<machines::Received>(received).size));
    print("< " + oneLine(describeDatagram(text)));
    const auto message = cyrano::parseCyrano(text);
    if (!message) continue;
    if (message->command == "DISP") {
      std::lock_guard lock(machineLock_);
      machine_.show(*message);
    }
    inbox_.add(message->command);
  }
}

}  // namespace varnel::sim
