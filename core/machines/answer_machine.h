#pragma once
// The whole answer to one message of a machine, given the bouts on its piste and the bout it was
// last shown: what to send, which facts to write, and the bout shown afterwards.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/cyrano/message.h"
#include "core/facts/fact_keys.h"
#include "core/machines/machine_bout.h"
#include "core/machines/machine_result.h"

namespace varnel::machines {

// What the answer tells the machine.
enum class Reply { None, Display, Ack, Nak };

struct MachineAnswer {
  std::vector<std::string> send;        // texts for the piste's machine, in order
  std::vector<facts::FactPair> record;  // one write batch; empty when nothing is written
  std::optional<std::string> shown;     // the bout key the machine now shows
  Reply reply = Reply::None;
  bool operator==(const MachineAnswer&) const = default;
};

// "ACK" or "NAK" (or any other bare command) with the message's protocol and piste.
std::string replyText(const cyrano::CyranoMessage& message, std::string_view command);

// The facts that store a result, written by the engine's own writers so they are the facts the
// event page writes: a pool bout's `bout` fact, or only the `out` fact of a pool fencer who
// withdrew or was excluded (the engine annuls their bouts), or a tableau bout's `de` fact.
std::vector<facts::FactPair> resultFacts(const MachineBout& bout, const MachineResult& result);

// True when the bout already holds exactly this result, so writing it again would only add a
// version that changes nothing.
bool resultStored(const MachineBout& bout, const MachineResult& result);

// "NEXT" shows the bout after the shown one (the first unscored one, in the message's own pool or
// table first, when nothing is shown); "PREV" the one before it (the last scored one when nothing
// is shown); "INFO" with state "E" stores the result and acknowledges it, or refuses with "NAK";
// "INFO" with state "W" on a decided or unknown bout shows the next unscored one. A result the
// bout already holds is acknowledged without writing it again.
MachineAnswer answerMachine(std::span<const MachineBout> bouts, const cyrano::CyranoMessage& message,
                            const std::optional<std::string>& shown);

}  // namespace varnel::machines
