/*
 * Works out the reply to one machine message from the bouts on its piste, in list order, and the
 * bout key the machine was last shown. NEXT and PREV move through that list, or pick an unscored
 * or scored bout when nothing known is shown. INFO with a finished result is checked by
 * resultFromInfo and, unless resultStored finds it already held, turned into facts by the engine's
 * writers. The returned shown key is what the next call takes as `shown`.
 */
#include "core/machines/answer_machine.h"

#include <algorithm>

#include "core/cyrano/format.h"
#include "core/engine/pools/pool_results.h"
#include "core/engine/tableau/tableau_bout_fact.h"
#include "core/machines/display_message.h"

namespace varnel::machines {

namespace {

MachineAnswer show(const cyrano::CyranoMessage& message, const MachineBout* bout) {
  return {{displayMessage(message.piste, message.protocol, bout)},
          {},
          bout ? std::optional(bout->key()) : std::nullopt,
          Reply::Display};
}

const MachineBout* nextBout(std::span<const MachineBout> bouts, const cyrano::CyranoMessage& message) {
  // Prefers an unscored bout of the message's own pool or table, then any unscored bout; a null
  // result clears the display.
  const auto group = groupKeyOf(message);
  const auto inGroup = std::find_if(bouts.begin(), bouts.end(),
                                    [&](const MachineBout& bout) { return !bout.winner && bout.groupKey() == group; });
  if (inGroup != bouts.end()) return &*inGroup;
  const auto any = std::find_if(bouts.begin(), bouts.end(), [](const MachineBout& bout) { return !bout.winner; });
  return any != bouts.end() ? &*any : nullptr;
}

const MachineBout* boutOf(std::span<const MachineBout> bouts, const cyrano::CyranoMessage& message) {
  const auto key = boutKeyOf(message);
  const auto found = std::find_if(bouts.begin(), bouts.end(), [&](const MachineBout& bout) { return bout.key() == key; });
  return found != bouts.end() ? &*found : nullptr;
}

engine::BoutSide tableauSide(MachineSide side) {
  // The machine's right is the tableau's top, the same pairing the bout list uses when it reads
  // tableau bouts.
  return side == MachineSide::Right ? engine::BoutSide::Top : engine::BoutSide::Bottom;
}

}  // namespace

std::string replyText(const cyrano::CyranoMessage& message, std::string_view command) {
  cyrano::CyranoMessage answer;
  answer.protocol = message.protocol;
  answer.command = command;
  answer.piste = message.piste;
  return cyrano::formatCyrano(answer);
}

std::vector<facts::FactPair> resultFacts(const MachineBout& bout, const MachineResult& result) {
  if (const auto* pool = std::get_if<PoolRecording>(&bout.record)) {
    if (result.out) {
      // The out status is recorded against the fencer opposite the winner.
      const auto& loser = result.winner == MachineSide::Right ? bout.left : bout.right;
      return {{facts::factKeys::out(pool->event, pool->draw, loser.id), std::string(engine::outStatusName(*result.out))}};
    }
    const auto winner = result.winner == MachineSide::Right ? engine::Side::Right : engine::Side::Left;
    return {engine::writePoolBout(pool->event, pool->draw, bout.right.id, bout.left.id, result.hits, winner)};
  }
  const auto& tableau = std::get<TableauRecording>(bout.record);
  // A result decided without fencing is written with no hits.
  const auto hits = result.out ? std::nullopt : std::optional(result.hits);
  return {engine::writeTableauBout(tableau.event, tableau.tableau, tableau.key, {bout.right.id, bout.left.id}, hits,
                                   tableauSide(result.winner), result.out)};
}

bool resultStored(const MachineBout& bout, const MachineResult& result) {
  if (!bout.winner || *bout.winner != result.winner || bout.out != result.out) return false;
  // An unfenced decision is stored without hits in a tableau; a pool's withdrawal annuls the bout.
  if (result.out) return std::holds_alternative<TableauRecording>(bout.record) && !bout.hits;
  return bout.hits == std::optional(result.hits);
}

MachineAnswer answerMachine(std::span<const MachineBout> bouts, const cyrano::CyranoMessage& message,
                            const std::optional<std::string>& shown) {
  std::optional<std::size_t> at;
  if (shown) {
    const auto found = std::find_if(bouts.begin(), bouts.end(), [&](const MachineBout& bout) { return bout.key() == *shown; });
    // A shown key that is not in the list counts as nothing shown.
    if (found != bouts.end()) at = static_cast<std::size_t>(found - bouts.begin());
  }

  if (message.command == "NEXT") {
    if (!at) return show(message, nextBout(bouts, message));
    // Moving past the last bout clears the display.
    return show(message, *at + 1 < bouts.size() ? &bouts[*at + 1] : nullptr);
  }
  if (message.command == "PREV") {
    if (!at) {
      const MachineBout* last = nullptr;
      for (const auto& bout : bouts)
        if (bout.winner) last = &bout;
      return show(message, last);
    }
    return show(message, *at > 0 ? &bouts[*at - 1] : nullptr);
  }
  // Any other command gets no reply and leaves the shown bout unchanged.
  if (message.command != "INFO") return {{}, {}, shown, Reply::None};

  const auto* bout = boutOf(bouts, message);
  if (message.state == "E") {
    const auto result = bout ? resultFromInfo(message, *bout) : std::nullopt;
    if (!result) return {{replyText(message, "NAK")}, {}, shown, Reply::Nak};
    // A repeated result is still acknowledged, but its batch is empty, so nothing is written.
    auto record = resultStored(*bout, *result) ? std::vector<facts::FactPair>{} : resultFacts(*bout, *result);
    // After a result is stored, no bout counts as shown, so a following NEXT starts from the first
    // unscored bout.
    return {{replyText(message, "ACK")}, std::move(record), std::nullopt, Reply::Ack};
  }
  if (message.state == "W") {
    const auto* next = nextBout(bouts, message);
    // Skipped when the host already believes the machine shows this very bout, or when no unscored
    // bout is left.
    if ((!bout || bout->winner) && (!shown || *shown != boutKeyOf(message)) && next) return show(message, next);
  }
  return {{}, {}, shown, Reply::None};
}

}  // namespace varnel::machines
