#pragma once
// One machine that fences a bout script for every bout Varnel shows it: it asks with NEXT, plays
// the steps on the DISP's bout, reports each step with INFO, and sends the END again every second
// until it is answered; after an ACK it asks for the next bout, until it is shown none.

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/machines/udp_socket.h"
#include "tools/cyrano-sim/bout_script.h"
#include "tools/cyrano-sim/printer.h"
#include "tools/cyrano-sim/simulated_machine.h"

namespace varnel::sim {

using SimClock = std::chrono::steady_clock;

struct MachinePlan {
  std::string piste;
  std::string protocol;
  machines::Ipv4Endpoint varnel;
  const BoutScript* script = nullptr;
  SimClock::time_point startAt{};                 // the machine is switched on then
  std::optional<SimClock::duration> infoEvery{};  // an INFO this often, whatever happens
  std::optional<SimClock::time_point> stopAt{};
  bool untilStop = false;  // a machine with nothing left goes on (reporting, when asked to) until stopAt
  bool quiet = false;
  SimClock::duration repeat = std::chrono::seconds(1);  // a NEXT or END unanswered goes again after this
};

struct MachineTally {
  std::map<std::string, std::size_t> sent{};      // by command
  std::map<std::string, std::size_t> received{};  // by command
  std::vector<double> endToAck{};                 // milliseconds from the first END of a bout to its ACK
  std::size_t refused = 0;                        // ENDs answered NAK
  std::size_t unanswered = 0;                     // an END still waiting when the machine stopped
  bool finished = false;                          // shown an empty DISP: nothing left on its piste
};

class FencingMachine {
 public:
  FencingMachine(MachinePlan plan, machines::UdpSocket socket, Printer& printer);

  // Runs until the piste has nothing left or a result was refused (with `untilStop`, until the
  // stop time), or until the stop time at the latest; then what happened.
  MachineTally run();

 private:
  enum class Phase { Asking, Fencing, Ended, Finished, Refused };

  void send(const std::string& command, SimClock::time_point now);
  void take(const std::string& text, SimClock::time_point now);
  void playDueSteps(SimClock::time_point now);
  std::optional<SimClock::time_point> nextDue() const;
  void say(const std::string& line);

  MachinePlan plan_;
  machines::UdpSocket socket_;
  Printer& printer_;
  SimulatedMachine machine_;
  MachineTally tally_;
  Phase phase_ = Phase::Asking;
  SimClock::time_point boutStart_{};
  SimClock::time_point endSent_{};
  std::size_t nextStep_ = 0;
  SimClock::time_point nextRepeat_{};
  std::optional<SimClock::time_point> nextInfo_{};
};

// The value below which `share` (0 to 1) of the sorted values lie: 0.5 the median, 0.99 the 99th
// percentile (nearest rank). 0 for no values.
double percentile(std::vector<double> values, double share);

}  // namespace varnel::sim
