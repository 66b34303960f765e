#pragma once
// What a scoring machine on one piste shows, and the datagrams it sends about it.

#include <span>
#include <string>
#include <string_view>

#include "core/cyrano/message.h"
#include "tools/cyrano-sim/bout_script.h"

namespace varnel::sim {

class SimulatedMachine {
 public:
  SimulatedMachine(std::string_view protocol, std::string_view piste);

  // Sets fields from words such as `state E score 5 3 right.name "E. DURAND" priority L`:
  // a head field takes one value, a fencer field two (right, then left), `right.FIELD` and
  // `left.FIELD` one; `lamps` stands for `light`. The answer is empty, or what was not understood
  // (nothing is changed then).
  std::string setFields(std::span<const std::string> words);

  // Takes the bout a DISP shows, as a machine does; a DISP without a bout clears it.
  void show(const cyrano::CyranoMessage& display);

  // A step of a bout script on the bout shown.
  void play(const BoutStep& step) { applyStep(step, state_); }
  void setStopwatch(std::string text) { state_.stopwatch = std::move(text); }
  // The bout is over and acknowledged: the machine waits for the next one.
  void wait() { state_.state = "W"; }

  // The datagram text of `command` ("INFO", "NEXT", "PREV", "HELLO", ...) with what is shown.
  std::string message(std::string_view command) const;

  const cyrano::CyranoMessage& state() const { return state_; }

 private:
  cyrano::CyranoMessage state_;
};

// Lists every field name `setFields` knows, for help.
std::string fieldNames();

}  // namespace varnel::sim
