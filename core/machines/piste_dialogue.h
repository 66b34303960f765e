#pragma once
// One piste's side of the dialogue over time: the machine's report merged from its messages, the
// bout it was last shown, and the result it was last acknowledged for.
//
// Machines of protocol 1.1 send partial reports: the required fields and those that changed, an
// empty field meaning "unchanged". Reading such a report alone would turn the unchanged scores of
// an ending bout into 0-0, so every result and strip is worked out from the merged report.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/cyrano/message.h"
#include "core/machines/answer_machine.h"
#include "core/machines/machine_bout.h"

namespace varnel::machines {

struct PisteMemory {
  std::string protocol = "EFP1";                 // the version the machine last used
  std::optional<std::int64_t> heard;             // milliseconds, when its last valid message came
  std::optional<cyrano::CyranoMessage> report;   // its "INFO" messages merged
  bool restartReport = false;                    // a "DISP" was sent: the next report starts afresh
  std::optional<std::string> shown;              // the bout key last sent with a "DISP"
  // The last result acknowledged, as the report's bout key and result fields: a machine that
  // missed the "ACK" repeats its "END", which is acknowledged again and written only once.
  std::optional<std::string> acknowledged;
  bool operator==(const PisteMemory&) const = default;
};

// `incoming` laid over `previous`: a non-empty field replaces, an empty one keeps the previous
// value. A report whose non-empty bout keys (compe, phase, poultab, match) differ from the
// previous report's starts afresh.
cyrano::CyranoMessage mergeReport(const cyrano::CyranoMessage& previous, const cyrano::CyranoMessage& incoming);

// Takes in one valid message of the piste's machine: notes its protocol and time, and merges an
// "INFO" into the report. Returns the message to act on: an "INFO" as merged, any other as sent.
cyrano::CyranoMessage receiveMessage(PisteMemory& memory, const cyrano::CyranoMessage& message, std::int64_t now);

// Whether a message gets an answer: every command but an "INFO" whose state is neither ended
// ("E") nor waiting ("W").
bool needsAnswer(const cyrano::CyranoMessage& message);

// answerMachine with the piste's memory: keeps the shown bout, starts the report afresh after a
// "DISP", and acknowledges a repeated "END" of the result last acknowledged without writing.
MachineAnswer answerPiste(PisteMemory& memory, std::span<const MachineBout> bouts, const cyrano::CyranoMessage& message);

}  // namespace varnel::machines
