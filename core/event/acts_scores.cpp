// Pool scores as typed on the sheet or in the bout list, the priority answer for a level score, and
// a fencer's withdrawal or exclusion from a pool. Bad typing never reaches the facts: it comes back
// as a message for the place it was typed, in the page's language.

#include <optional>
#include <string>
#include <string_view>

#include "core/engine/pools/pool_results.h"
#include "core/event/act_batches.h"
#include "core/event/score_typing.h"

namespace varnel::event {

namespace {

using engine::ScoreProblem;
using engine::ScoreProblemKind;

// Holds references into the context's drawn stage, so it is valid only while the context lives.
// target starts at 5 and takes the round's hits when there is a pool spec.
struct FoundBout {
  const engine::PoolRound& round;
  const engine::PoolBout& bout;
  int target = 5;
};

// The bout of a drawn pool round with this key, or why it cannot be scored.
std::variant<FoundBout, ActRefusal> findBout(const ActContext& context, std::string_view key) {
  // Every drawn stage is searched, and the first bout with this key wins.
  for (const auto& stage : context.event.stages) {
    if (!stage.drawn) continue;
    const auto* spec = std::get_if<engine::PoolRoundSpec>(&stage.spec);
    for (const auto& pool : stage.drawn->pools)
      for (const auto& bout : pool.bouts) {
        if (bout.key != key) continue;
        // An annulled bout is refused before any typed text is read.
        if (bout.annulled) return refuse("a fencer of this bout has withdrawn or been excluded");
        // A stage whose spec is not a PoolRoundSpec is scored to 5.
        return FoundBout{*stage.drawn, bout, spec ? spec->hits : 5};
      }
  }
  return refuse("there is no such bout in the drawn pools");
}

ActBatch writeBout(const ActContext& context, const FoundBout& found, std::array<int, 2> hits, engine::Side winner) {
  // The fact takes the right fencer's id before the left one, matching hits, whose first value is
  // right.
  return ActBatch{{engine::writePoolBout(context.event.event, found.round.draw, found.bout.right.id,
                                         found.bout.left.id, hits, winner)}};
}

// Both sides cleared: the stored result goes, if there is one.
ActBatch emptied(const FoundBout& found) {
  if (!found.bout.result) return ActBatch{};
  // The bout's own key is the fact that is cleared.
  return ActBatch{{{found.bout.key, nullptr}}};
}

}  // namespace

ActResult batchOf(const acts::BoutBoxes& act, const ActContext& context) {
  auto lookup = findBout(context, act.bout);
  if (auto* refusal = std::get_if<ActRefusal>(&lookup)) return *refusal;
  const auto& found = std::get<FoundBout>(lookup);

  std::optional<engine::TypedBox> sides[2];
  for (int side = 0; side < 2; ++side) {
    const auto& text = side == 0 ? act.right : act.left;
    // Side 0 is right and side 1 is left. A read that is not a TypedBox leaves that side empty, as
    // if blank.
    const auto box = engine::readScoreBox(text, found.target);
    // Unreadable text comes back as a problem naming the trimmed text, and nothing is written.
    if (!box) return ActProblem{{"pool_box_unread", {{"value1", std::string(trimmedField(text))}}}};
    if (const auto* typed = std::get_if<engine::TypedBox>(&*box)) sides[side] = *typed;
  }
  if (!sides[0] && !sides[1]) return emptied(found);
  // With only one side filled, nothing is written until the other is typed.
  if (!sides[0] || !sides[1]) return ActBatch{};

  const auto combined = engine::combineScoreBoxes(*sides[0], *sides[1], found.target);
  if (combined.why) return ActProblem{scoreProblemMessage(*combined.why)};
  // A level score without a winner returns the score, so the page can ask who had priority.
  if (!combined.winner) return ActLevel{combined.hits[0]};
  return writeBout(context, found, combined.hits, *combined.winner);
}

ActResult batchOf(const acts::BoutHits& act, const ActContext& context) {
  auto lookup = findBout(context, act.bout);
  if (auto* refusal = std::get_if<ActRefusal>(&lookup)) return *refusal;
  const auto& found = std::get<FoundBout>(lookup);

  if (blankField(act.right) && blankField(act.left)) return emptied(found);
  if (blankField(act.right) || blankField(act.left)) return ActBatch{};
  const std::array hits{fieldHits(act.right), fieldHits(act.left)};
  // Left wins only with strictly more hits, so a level score is checked with right as winner.
  // Example: right 3, left 5 gives winner Left, and the check receives {5, 3}.
  const auto winner = hits[1] > hits[0] ? engine::Side::Left : engine::Side::Right;
  // findScoreProblem takes left's hits first, the reverse of the hits array.
  if (const auto problem = engine::findScoreProblem({hits[1], hits[0]}, winner, found.target))
    return ActProblem{scoreProblemMessage(*problem)};
  // A valid level score writes nothing and instead asks for priority.
  if (hits[0] == hits[1]) return ActLevel{hits[0]};
  return writeBout(context, found, hits, winner);
}

ActResult batchOf(const acts::BoutPriority& act, const ActContext& context) {
  auto lookup = findBout(context, act.bout);
  if (auto* refusal = std::get_if<ActRefusal>(&lookup)) return *refusal;
  const auto& found = std::get<FoundBout>(lookup);

  const auto winner = act.winner == Side::Right ? engine::Side::Right : engine::Side::Left;
  // Both sides carry the same hits, checked against the chosen winner before being written.
  if (const auto problem = engine::findScoreProblem({act.hits, act.hits}, winner, found.target))
    return ActProblem{scoreProblemMessage(*problem)};
  return writeBout(context, found, {act.hits, act.hits}, winner);
}

ActResult batchOf(const acts::PoolOut& act, const ActContext& context) {
  for (const auto& stage : context.event.stages) {
    if (engine::stageId(stage) != act.stage) continue;
    if (!stage.drawn) return refuse("that round is not drawn");
    for (const auto& pool : stage.drawn->pools)
      for (const auto& fencer : pool.fencers) {
        if (fencer.id != act.fencer) continue;
        // No out status reads as an empty string, so an empty act.status with nobody out changes
        // nothing.
        const auto now = fencer.out ? std::string(engine::outStatusName(*fencer.out)) : std::string();
        if (now == act.status) return ActBatch{};
        // The key includes the draw id, so the out fact belongs to this particular draw.
        const auto key = facts::factKeys::out(context.event.event, stage.drawn->draw, act.fencer);
        // An empty status writes null, putting the fencer back. Any other status is stored by
        // name.
        return ActBatch{{{key, act.status.empty() ? nlohmann::json(nullptr) : nlohmann::json(act.status)}}};
      }
    // The search stops at the first stage with this id even when the fencer is not found in it.
    return refuse("that fencer is not in this round's pools");
  }
  return refuse("there is no such round");
}

}  // namespace varnel::event
