// Pool scores as typed on the sheet or in the bout list, the priority answer for a level score, and
// a fencer's withdrawal or exclusion from a pool. Bad typing never reaches the facts: it comes back
// as a message for the place it was typed, in the page's language.

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "core/engine/pools/pool_results.h"
#include "core/event/act_batches.h"

namespace varnel::event {

namespace {

using engine::ScoreProblem;
using engine::ScoreProblemKind;

struct FoundBout {
  const engine::PoolRound& round;
  const engine::PoolBout& bout;
  int target = 5;
};

// The bout of a drawn pool round with this key, or why it cannot be scored.
std::variant<FoundBout, ActRefusal> findBout(const ActContext& context, std::string_view key) {
  for (const auto& stage : context.event.stages) {
    if (!stage.drawn) continue;
    const auto* spec = std::get_if<engine::PoolRoundSpec>(&stage.spec);
    for (const auto& pool : stage.drawn->pools)
      for (const auto& bout : pool.bouts) {
        if (bout.key != key) continue;
        if (bout.annulled) return refuse("a fencer of this bout has withdrawn or been excluded");
        return FoundBout{*stage.drawn, bout, spec ? spec->hits : 5};
      }
  }
  return refuse("there is no such bout in the drawn pools");
}

Message problemMessage(const ScoreProblem& problem) {
  switch (problem.kind) {
    case ScoreProblemKind::NotWhole: return {"score_whole_number"};
    case ScoreProblemKind::AboveTarget: return {"score_to_target", {{"target", problem.target}}};
    case ScoreProblemKind::WinnerFewer: return {"score_winner_fewer"};
    case ScoreProblemKind::LevelAtTarget:
      return {"score_level_at_target",
              {{"target", problem.target}, {"winner", problem.winner}, {"loser", problem.loser}}};
    case ScoreProblemKind::BothVictory: return {"score_both_won"};
    case ScoreProblemKind::BothDefeat: return {"score_both_lost"};
  }
  return {"score_whole_number"};
}

ActBatch writeBout(const ActContext& context, const FoundBout& found, std::array<int, 2> hits, engine::Side winner) {
  return ActBatch{{engine::writePoolBout(context.event.event, found.round.draw, found.bout.right.id,
                                         found.bout.left.id, hits, winner)}};
}

// Both sides cleared: the stored result goes, if there is one.
ActBatch emptied(const FoundBout& found) {
  if (!found.bout.result) return ActBatch{};
  return ActBatch{{{found.bout.key, nullptr}}};
}

bool blank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n\f\v") == std::string_view::npos;
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

// A bout list field: a whole number, or -1 for anything else (which the score check names). The
// field is a number box, so "2.5", "-1" and "1e1" arrive as typed.
int fieldHits(std::string_view text) {
  const auto digits = trimmed(text);
  int value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc{} || end != digits.data() + digits.size() || value < 0) return -1;
  return value;
}

}  // namespace

ActResult batchOf(const acts::BoutBoxes& act, const ActContext& context) {
  auto lookup = findBout(context, act.bout);
  if (auto* refusal = std::get_if<ActRefusal>(&lookup)) return *refusal;
  const auto& found = std::get<FoundBout>(lookup);

  std::optional<engine::TypedBox> sides[2];
  for (int side = 0; side < 2; ++side) {
    const auto& text = side == 0 ? act.right : act.left;
    const auto box = engine::readScoreBox(text, found.target);
    if (!box) return ActProblem{{"pool_box_unread", {{"value1", std::string(trimmed(text))}}}};
    if (const auto* typed = std::get_if<engine::TypedBox>(&*box)) sides[side] = *typed;
  }
  if (!sides[0] && !sides[1]) return emptied(found);
  if (!sides[0] || !sides[1]) return ActBatch{};

  const auto combined = engine::combineScoreBoxes(*sides[0], *sides[1], found.target);
  if (combined.why) return ActProblem{problemMessage(*combined.why)};
  if (!combined.winner) return ActLevel{combined.hits[0]};
  return writeBout(context, found, combined.hits, *combined.winner);
}

ActResult batchOf(const acts::BoutHits& act, const ActContext& context) {
  auto lookup = findBout(context, act.bout);
  if (auto* refusal = std::get_if<ActRefusal>(&lookup)) return *refusal;
  const auto& found = std::get<FoundBout>(lookup);

  if (blank(act.right) && blank(act.left)) return emptied(found);
  if (blank(act.right) || blank(act.left)) return ActBatch{};
  const std::array hits{fieldHits(act.right), fieldHits(act.left)};
  const auto winner = hits[1] > hits[0] ? engine::Side::Left : engine::Side::Right;
  if (const auto problem = engine::findScoreProblem({hits[1], hits[0]}, winner, found.target))
    return ActProblem{problemMessage(*problem)};
  if (hits[0] == hits[1]) return ActLevel{hits[0]};
  return writeBout(context, found, hits, winner);
}

ActResult batchOf(const acts::BoutPriority& act, const ActContext& context) {
  auto lookup = findBout(context, act.bout);
  if (auto* refusal = std::get_if<ActRefusal>(&lookup)) return *refusal;
  const auto& found = std::get<FoundBout>(lookup);

  const auto winner = act.winner == Side::Right ? engine::Side::Right : engine::Side::Left;
  if (const auto problem = engine::findScoreProblem({act.hits, act.hits}, winner, found.target))
    return ActProblem{problemMessage(*problem)};
  return writeBout(context, found, {act.hits, act.hits}, winner);
}

ActResult batchOf(const acts::PoolOut& act, const ActContext& context) {
  for (const auto& stage : context.event.stages) {
    if (engine::stageId(stage) != act.stage) continue;
    if (!stage.drawn) return refuse("that round is not drawn");
    for (const auto& pool : stage.drawn->pools)
      for (const auto& fencer : pool.fencers) {
        if (fencer.id != act.fencer) continue;
        const auto now = fencer.out ? std::string(engine::outStatusName(*fencer.out)) : std::string();
        if (now == act.status) return ActBatch{};
        const auto key = facts::factKeys::out(context.event.event, stage.drawn->draw, act.fencer);
        return ActBatch{{{key, act.status.empty() ? nlohmann::json(nullptr) : nlohmann::json(act.status)}}};
      }
    return refuse("that fencer is not in this round's pools");
  }
  return refuse("there is no such round");
}

}  // namespace varnel::event
