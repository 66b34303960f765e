// cyrano-sim: a scoring machine on the network, simulated, for rehearsals, demos and tests.
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "tools/cyrano-sim/fence_run.h"
#include "tools/cyrano-sim/replay.h"
#include "tools/cyrano-sim/sim_options.h"
#include "tools/cyrano-sim/sim_session.h"
#include "tools/cyrano-sim/words.h"

namespace {

using varnel::sim::SimSession;

constexpr int exitDone = 0;
constexpr int exitExpectFailed = 1;
constexpr int exitUsage = 2;

constexpr std::string_view commandHelp = R"(commands:
  hello                   greet the software
  info [FIELD VALUE...]   set fields, then report the bout (INFO), e.g.
                          info state E score 5 3 status V D
                          info right.name "E. DURAND" stopwatch 2:59 priority L
  next | prev             ask for the next or previous bout
  send RAW                send RAW exactly as typed
  wait SECONDS            pause (datagrams are still printed)
  expect COMMAND [SECS]   wait for a datagram with COMMAND (default 5 s); in a script, exit 1 on time-out
  help | quit
Lines starting with # are comments. A DISP received puts its bout on the machine.
)";

std::optional<double> seconds(const std::string& text) {
  double value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (failure != std::errc{} || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

std::chrono::milliseconds milliseconds(double seconds) {
  return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

enum class Next { Continue, Quit, Fail, Expired };

// Runs one line; what the line did wrong is printed here.
Next runLine(SimSession& session, const std::string& line) {
  const std::vector<std::string> words = varnel::sim::splitWords(line);
  if (words.empty() || words[0].starts_with('#')) return Next::Continue;
  const std::string& command = words[0];
  auto problem = [&](const std::string& text) {
    std::cerr << "cyrano-sim: " << text << std::endl;
    return Next::Fail;
  };

  if (command == "quit" || command == "exit") return Next::Quit;
  if (command == "help") {
    session.print(std::string(commandHelp) + "  fields, " + varnel::sim::fieldNames());
    return Next::Continue;
  }
  if (command == "hello" || command == "next" || command == "prev") {
    std::string upper = command;
    for (char& c : upper) c = static_cast<char>(c - 'a' + 'A');
    return session.sendCommand(upper) ? Next::Continue : Next::Fail;
  }
  if (command == "info") {
    const std::string unknown = session.setFields(std::span(words).subspan(1));
    if (!unknown.empty()) return problem(unknown);
    return session.sendCommand("INFO") ? Next::Continue : Next::Fail;
  }
  if (command == "send") {
    const std::size_t start = line.find("send") + 4;
    const std::size_t text = line.find_first_not_of(' ', start);
    return session.sendRaw(text == std::string::npos ? "" : line.substr(text)) ? Next::Continue : Next::Fail;
  }
  if (command == "wait") {
    const auto duration = words.size() == 2 ? seconds(words[1]) : std::nullopt;
    if (!duration) return problem("wait SECONDS");
    std::this_thread::sleep_for(milliseconds(*duration));
    return Next::Continue;
  }
  if (command == "expect") {
    const auto duration = words.size() == 3 ? seconds(words[2]) : std::optional<double>(5);
    if (words.size() < 2 || words.size() > 3 || !duration) return problem("expect COMMAND [SECONDS]");
    if (session.expect(words[1], milliseconds(*duration))) return Next::Continue;
    std::cerr << "cyrano-sim: no " << words[1] << " within " << *duration << " s" << std::endl;
    return Next::Expired;
  }
  return problem("unknown command " + command + " (try help)");
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  const auto parsed = varnel::sim::parseOptions(arguments);
  if (!parsed.options) {
    if (!parsed.problem.empty()) std::cerr << "cyrano-sim: " << parsed.problem << '\n';
    std::cerr << varnel::sim::simUsage << '\n';
    return parsed.problem.empty() ? exitDone : exitUsage;
  }
  const auto& options = *parsed.options;
  if (options.bout) return varnel::sim::fenceBouts(options, std::cout);
  if (options.replay) return varnel::sim::replayTrace(options, std::cout);

  std::ifstream script;
  if (options.script) {
    script.open(*options.script);
    if (!script) {
      std::cerr << "cyrano-sim: cannot read " << *options.script << '\n';
      return exitUsage;
    }
  }
  auto bound = varnel::machines::UdpSocket::bind({varnel::machines::Ipv4Endpoint::any, options.bindPort});
  if (auto* failure = std::get_if<varnel::machines::SystemError>(&bound)) {
    std::cerr << "cyrano-sim: cannot listen on port " << options.bindPort << ": " << failure->text() << '\n';
    return exitExpectFailed;
  }
  auto wake = varnel::machines::WakePipe::open();
  if (auto* failure = std::get_if<varnel::machines::SystemError>(&wake)) {
    std::cerr << "cyrano-sim: " << failure->text() << '\n';
    return exitExpectFailed;
  }
  SimSession session(options, std::move(std::get<varnel::machines::UdpSocket>(bound)),
                     std::move(std::get<varnel::machines::WakePipe>(wake)), std::cout);
  session.print("piste " + options.piste + " (" + options.protocol + ") on port " +
                std::to_string(session.localPort()) + ", talking to " +
                varnel::machines::Ipv4Endpoint{options.host, options.port}.text());

  std::istream& input = options.script ? static_cast<std::istream&>(script) : std::cin;
  const bool interactive = !options.script && ::isatty(STDIN_FILENO);
  // A script stops at its first mistake, so a rehearsal never goes on from a wrong state.
  const bool stopOnMistake = !interactive;
  std::string line;
  while (true) {
    if (interactive) std::cout << "cyrano-sim> " << std::flush;
    if (!std::getline(input, line)) break;
    switch (runLine(session, line)) {
      case Next::Continue: break;
      case Next::Quit: return exitDone;
      case Next::Expired: if (stopOnMistake) return exitExpectFailed; break;
      case Next::Fail: if (stopOnMistake) return exitUsage; break;
    }
  }
  return exitDone;
}
