/*
 * Keeps one piste's dialogue in PisteMemory. receiveMessage merges each INFO into the running
 * report, a partial report only overwriting the fields it carries. answerPiste answers through
 * answerMachine and records the bout shown, whether the next report starts afresh, and the
 * signature of the last acknowledged result.
 */
#include "core/machines/piste_dialogue.h"

#include <array>

namespace varnel::machines {

namespace {

// Copies each member listed in the field table that is non-empty in incoming, so the tables decide
// which members a partial report can update.
template <class Record, std::size_t Count>
void layOver(Record& merged, const Record& incoming, const std::array<cyrano::CyranoField<Record>, Count>& fields) {
  for (const auto& field : fields)
    if (!(incoming.*(field.member)).empty()) merged.*(field.member) = incoming.*(field.member);
}

// Only a key the incoming report actually carries can count as changed, because an empty key means
// unchanged rather than a new bout.
bool keysChanged(const cyrano::CyranoMessage& previous, const cyrano::CyranoMessage& incoming) {
  for (auto member : {&cyrano::CyranoMessage::compe, &cyrano::CyranoMessage::phase, &cyrano::CyranoMessage::poultab,
                      &cyrano::CyranoMessage::match}) {
    if (!(incoming.*member).empty() && incoming.*member != previous.*member) return true;
  }
  return false;
}

// What identifies an acknowledged result: the bout and everything resultFromInfo reads.
std::string resultSignature(const cyrano::CyranoMessage& message) {
  // The signature is the bout key, then the right fencer's id, score and status, then the left
  // fencer's, then the priority, all joined by '|'. Any change in a score or status therefore
  // gives a new signature.
  std::string signature = boutKeyOf(message);
  for (const auto* side : {&message.right, &message.left})
    for (const auto* value : {&side->id, &side->score, &side->status}) signature += '|' + *value;
  return signature + '|' + message.priority;
}

}  // namespace

cyrano::CyranoMessage mergeReport(const cyrano::CyranoMessage& previous, const cyrano::CyranoMessage& incoming) {
  if (keysChanged(previous, incoming)) return incoming;
  auto merged = previous;
  layOver(merged, incoming, cyrano::headFields);
  layOver(merged.right, incoming.right, cyrano::fencerFields);
  layOver(merged.left, incoming.left, cyrano::fencerFields);
  // Protocol and command are copied even when empty, so the merged report always carries the
  // latest message's command.
  merged.protocol = incoming.protocol;
  merged.command = incoming.command;
  return merged;
}

cyrano::CyranoMessage receiveMessage(PisteMemory& memory, const cyrano::CyranoMessage& message, std::int64_t now) {
  memory.protocol = message.protocol;
  memory.heard = now;
  if (message.command != "INFO") return message;
  // The first INFO, or the first one after a DISP, replaces the report outright instead of being
  // merged into it.
  memory.report = memory.report && !memory.restartReport ? mergeReport(*memory.report, message) : message;
  memory.restartReport = false;
  return *memory.report;
}

bool needsAnswer(const cyrano::CyranoMessage& message) {
  return message.command != "INFO" || message.state == "E" || message.state == "W";
}

MachineAnswer answerPiste(PisteMemory& memory, std::span<const MachineBout> bouts, const cyrano::CyranoMessage& message) {
  const bool ended = message.command == "INFO" && message.state == "E";
  // A repeated END of the result already acknowledged is answered with ACK without calling
  // answerMachine, and shown is left as it was.
  if (ended && memory.acknowledged == resultSignature(message))
    return {{replyText(message, "ACK")}, {}, memory.shown, Reply::Ack};
  auto answer = answerMachine(bouts, message, memory.shown);
  memory.shown = answer.shown;
  if (answer.reply == Reply::Display) {
    // After a DISP the machine holds a new bout, so the old report and the old result's signature
    // no longer apply.
    memory.restartReport = true;
    memory.acknowledged.reset();
  }
  if (answer.reply == Reply::Ack) memory.acknowledged = resultSignature(message);
  return answer;
}

}  // namespace varnel::machines
