#include "tools/cyrano-sim/fence_run.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>

#include "tools/cyrano-sim/fencing_machine.h"
#include "tools/cyrano-sim/machine_socket.h"

namespace varnel::sim {
namespace {

std::string counts(const std::map<std::string, std::size_t>& byCommand) {
  std::size_t total = 0;
  std::string parts;
  for (const auto& [command, count] : byCommand) {
    total += count;
    parts += " " + command + " " + std::to_string(count);
  }
  return std::to_string(total) + " (" + (parts.empty() ? std::string() : parts.substr(1)) + ")";
}

std::string milliseconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

SimClock::duration duration(double seconds) {
  return std::chrono::duration_cast<SimClock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace

int fenceBouts(const SimOptions& options, std::ostream& out) {
  std::ifstream file(*options.bout);
  if (!file) {
    std::cerr << "cyrano-sim: cannot read " << *options.bout << '\n';
    return 2;
  }
  const std::string text{std::istreambuf_iterator<char>(file), {}};
  const auto parsed = parseBoutScript(text);
  if (const auto* problem = std::get_if<std::string>(&parsed)) {
    std::cerr << "cyrano-sim: " << *options.bout << ": " << *problem << '\n';
    return 2;
  }
  const auto& script = std::get<BoutScript>(parsed);

  Printer printer(out);
  const machines::Ipv4Endpoint varnel{options.host, options.port};
  const auto start = SimClock::now();
  std::vector<std::unique_ptr<FencingMachine>> machines;
  for (std::size_t index = 0; index < options.pistes.size(); ++index) {
    auto socket = machineSocket(options, index);
    if (!socket) return 2;
    MachinePlan plan{.piste = options.pistes[index],
                     .protocol = options.protocol,
                     .varnel = varnel,
                     .script = &script,
                     .startAt = start + (options.spread ? duration(*options.spread * static_cast<double>(index) /
                                                                   static_cast<double>(options.pistes.size()))
                                                        : SimClock::duration{}),
                     .infoEvery = options.infoEvery ? std::optional(duration(*options.infoEvery)) : std::nullopt,
                     .stopAt = options.runFor ? std::optional(start + duration(*options.runFor)) : std::nullopt,
                     .untilStop = options.runFor && !options.mustFinish,
                     .quiet = options.quiet,
                     .repeat = std::chrono::seconds(1)};
    machines.push_back(std::make_unique<FencingMachine>(std::move(plan), std::move(*socket), printer));
  }

  std::vector<MachineTally> tallies(machines.size());
  {
    std::vector<std::jthread> running;
    for (std::size_t index = 0; index < machines.size(); ++index)
      running.emplace_back([&, index] { tallies[index] = machines[index]->run(); });
  }
  const double seconds = std::chrono::duration<double>(SimClock::now() - start).count();

  MachineTally all;
  std::size_t finished = 0;
  for (const auto& tally : tallies) {
    for (const auto& [command, count] : tally.sent) all.sent[command] += count;
    for (const auto& [command, count] : tally.received) all.received[command] += count;
    all.endToAck.insert(all.endToAck.end(), tally.endToAck.begin(), tally.endToAck.end());
    all.refused += tally.refused;
    all.unanswered += tally.unanswered;
    if (tally.finished) ++finished;
  }
  std::ostringstream summary;
  summary << "machines " << machines.size() << " for " << milliseconds(seconds) << " s, " << finished
          << " with nothing left\n"
          << "sent " << counts(all.sent) << "\n"
          << "received " << counts(all.received) << "\n"
          << "bouts acknowledged " << all.endToAck.size() << ", refused " << all.refused << ", unanswered "
          << all.unanswered << "\n"
          << "END -> ACK ms: median " << milliseconds(percentile(all.endToAck, 0.5)) << ", p99 "
          << milliseconds(percentile(all.endToAck, 0.99)) << ", max " << milliseconds(percentile(all.endToAck, 1.0));
  printer.line(summary.str());
  const bool allDone = (options.runFor && !options.mustFinish) || finished == machines.size();
  return all.refused == 0 && all.unanswered == 0 && allDone ? 0 : 1;
}

}  // namespace varnel::sim
