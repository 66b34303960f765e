#include "tools/cyrano-sim/replay.h"

#include <poll.h>

#include <array>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/cyrano/datagram_bytes.h"
#include "host/machines/udp_socket.h"
#include "tools/cyrano-sim/describe.h"
#include "tools/cyrano-sim/machine_socket.h"
#include "tools/cyrano-sim/printer.h"

namespace varnel::sim {
namespace {

using Clock = std::chrono::steady_clock;

struct Heard {
  double ms = 0;
  std::size_t machine = 0;  // index of the peer, in order of first appearance
  std::string text;
};

// After the last datagram, answers are still printed for this long.
constexpr auto lingering = std::chrono::milliseconds(500);

}  // namespace

int replayTrace(const SimOptions& options, std::ostream& out) {
  std::ifstream file(*options.replay);
  if (!file) {
    std::cerr << "cyrano-sim: cannot read " << *options.replay << '\n';
    return 2;
  }
  std::vector<Heard> heard;
  std::map<std::string, std::size_t> peers;
  std::string line;
  for (std::size_t number = 1; std::getline(file, line); ++number) {
    if (line.empty()) continue;
    const auto entry = nlohmann::json::parse(line, nullptr, false);
    const bool readable = entry.is_object() && entry.contains("ms") && entry["ms"].is_number() && entry.contains("way") &&
                          entry["way"].is_string() && entry.contains("peer") && entry["peer"].is_string() &&
                          entry.contains("text") && entry["text"].is_string();
    if (!readable) {
      std::cerr << "cyrano-sim: " << *options.replay << ": line " << number << " is not a trace line\n";
      return 2;
    }
    if (entry["way"] != "in") continue;
    const auto peer = entry["peer"].get<std::string>();
    const auto address = peer.substr(0, peer.rfind(':'));
    const auto machine = peers.emplace(address, peers.size()).first->second;
    heard.push_back({entry["ms"].get<double>(), machine, entry["text"].get<std::string>()});
  }

  // One socket per machine with --bind, else one for all (enough for a trace of one machine).
  std::vector<machines::UdpSocket> sockets;
  const std::size_t needed = options.bind ? std::max<std::size_t>(peers.size(), 1) : 1;
  for (std::size_t index = 0; index < needed; ++index) {
    auto socket = machineSocket(options, index);
    if (!socket) return 2;
    sockets.push_back(std::move(*socket));
  }

  Printer printer(out);
  const machines::Ipv4Endpoint varnel{options.host, options.port};
  std::array<std::uint8_t, 65536> buffer;
  // Prints what arrives until `until`.
  const auto listen = [&](Clock::time_point until) {
    std::vector<pollfd> watched;
    for (const auto& socket : sockets) watched.push_back({socket.descriptor(), POLLIN, 0});
    while (true) {
      const auto left = std::chrono::duration<double, std::milli>(until - Clock::now()).count();
      if (left <= 0) return;
      if (::poll(watched.data(), watched.size(), static_cast<int>(std::ceil(left))) <= 0) continue;
      for (std::size_t index = 0; index < watched.size(); ++index) {
        if ((watched[index].revents & POLLIN) == 0) continue;
        const auto received = sockets[index].receive(buffer);
        if (const auto* datagram = std::get_if<machines::Received>(&received); datagram && !options.quiet)
          printer.line("< " + describeDatagram(cyrano::decodeDatagram(std::span(buffer).first(datagram->size))));
      }
    }
  };

  const auto start = Clock::now();
  const double first = heard.empty() ? 0 : heard.front().ms;
  for (const auto& datagram : heard) {
    listen(start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(datagram.ms - first)));
    const auto& socket = sockets[std::min(datagram.machine, sockets.size() - 1)];
    if (!options.quiet) printer.line("> " + describeDatagram(datagram.text));
    (void)socket.sendTo(cyrano::encodeDatagram(datagram.text), varnel);
  }
  listen(Clock::now() + lingering);
  printer.line("replayed " + std::to_string(heard.size()) + " datagrams of " + std::to_string(peers.size()) +
               " machine(s)");
  return 0;
}

}  // namespace varnel::sim
