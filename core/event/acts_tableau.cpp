// The tableau screen: making a direct-elimination stage's tableau (again, with late arrivals),
// throwing it away and bringing it back, and its bouts' scores, priority and unfenced outcomes.
// Bad typing never reaches the facts: it comes back as a message for the bout it was typed in.

#include <algorithm>

#include "core/engine/tableau/tableau_bout_fact.h"
#include "core/engine/tableau/tableau_sections.h"
#include "core/event/act_batches.h"
#include "core/event/score_typing.h"
#include "core/sync/value_before_removal.h"
#include "core/views/pools_draw_state.h"
#include "core/views/tableau_make_state.h"

namespace varnel::event {

namespace {

namespace keys = facts::factKeys;
using nlohmann::json;
using engine::BoutSide;

// Ties are drawn by lot from the act's random bits, 53 of them a number in [0, 1).
engine::RandomSource lot(const ActContext& context) {
  return [&context] { return static_cast<double>(context.random() >> 11) * 0x1.0p-53; };
}

std::optional<ActRefusal> notMakeable(views::TableauState state) {
  switch (state) {
    case views::TableauState::Made: return refuse("that tableau is made already");
    case views::TableauState::WaitingForDraw: return refuse("the stage before it is not drawn yet");
    case views::TableauState::WaitingForBouts: return refuse("the stage before it still has bouts to fence");
    case views::TableauState::TooFew: return refuse("a tableau needs at least two fencers");
    case views::TableauState::Makeable: return std::nullopt;
  }
  return std::nullopt;
}

// A new id: the results of the tableau it replaces are keyed by the old one and must not apply.
std::string newTableauId(const ActContext& context, const engine::Stage& stage) {
  auto id = newFencerId(context.random);
  if (stage.table && id == stage.table->id) id.back() = id.back() == '0' ? '1' : '0';
  return id;
}

json tableauValue(const ActContext& context, const engine::Stage& stage, const engine::StageEntrants& entrants) {
  const auto& spec = std::get<engine::TableauRoundSpec>(stage.spec);
  json value{{"id", newTableauId(context, stage)},
             {"pools", stage.before ? stage.before->draw : std::string()},
             {"seeds", entrants.order},
             {"third", spec.third}};
  if (spec.placement) value["placement"] = *spec.placement;
  if (spec.repechage) value["repechage"] = *spec.repechage;
  if (spec.to) value["to"] = *spec.to;
  // A round that takes exempt fencers seeds them here; otherwise they wait for a later stage.
  value["exempt"] = spec.exempt.value_or(0) > 0 ? entrants.joining : entrants.exempt;
  return value;
}

ActResult made(const ActContext& context, const engine::Stage& stage) {
  const auto entrants = views::poolsEntrants(context.event, stage, lot(context));
  return ActBatch{{{keys::tableau(context.event.event, stage.ordinal), tableauValue(context, stage, entrants)}}};
}

// Making a made first-stage tableau again takes in who arrived late, while no bout is fenced.
ActResult madeAgain(const ActContext& context, const engine::Stage& stage) {
  if (views::lateArrivals(context.event, stage).empty()) return refuse("that tableau is made already");
  if (views::boutsFenced(*stage.table))
    return refuse("bouts have been fenced, so the tableau must be thrown away to add anyone");
  return made(context, stage);
}

struct FoundBout {
  const engine::Tableau& tableau;
  engine::TableauBout bout;
  int target = 15;
};

// The bout of a made tableau at this place, with both its fencers, or why it takes no result.
std::variant<FoundBout, ActRefusal> findBout(const ActContext& context, std::string_view place) {
  for (const auto& stage : context.event.stages) {
    if (!stage.table) continue;
    for (auto& bout : engine::tableauBouts(*stage.table)) {
      if (bout.place != place) continue;
      if (bout.bye) return refuse("a bye is not fenced");
      if (!bout.top || !bout.bottom) return refuse("this bout does not have both its fencers yet");
      return FoundBout{*stage.table, std::move(bout), std::get<engine::TableauRoundSpec>(stage.spec).hits};
    }
  }
  return refuse("there is no such bout in the tableaux");
}

std::string resultKey(const ActContext& context, const FoundBout& found) {
  return keys::de(context.event.event, found.tableau.id, found.bout.key);
}

// A batch writing the pair, or nothing when the fact already holds it.
ActBatch unlessStored(const ActContext& context, facts::FactPair pair) {
  const auto* current = context.facts.current(pair.key);
  if (current != nullptr && *current == pair.value) return ActBatch{};
  return ActBatch{{std::move(pair)}};
}

ActBatch written(const ActContext& context, const FoundBout& found, std::optional<std::array<int, 2>> hits,
                 BoutSide winner, std::optional<engine::OutStatus> out) {
  return unlessStored(context, engine::writeTableauBout(context.event.event, found.tableau.id, found.bout.key,
                                                        {found.bout.top->id, found.bout.bottom->id}, hits, winner, out));
}

ActBatch emptied(const ActContext& context, const FoundBout& found) {
  if (!found.bout.winner) return ActBatch{};
  return ActBatch{{{resultKey(context, found), nullptr}}};
}

// The score check reads right and left: top fences as right, bottom as left.
engine::Side asPoolSide(BoutSide side) { return side == BoutSide::Top ? engine::Side::Right : engine::Side::Left; }

}  // namespace

ActResult batchOf(const acts::TableauMake& act, const ActContext& context) {
  const auto* stage = views::deStageById(context.event, act.stage);
  if (stage == nullptr) return refuse("there is no such direct elimination");
  if (stage->table) return madeAgain(context, *stage);
  const auto count = static_cast<int>(views::shownEntrants(context.event, *stage).order.size());
  if (auto refusal = notMakeable(views::tableauState(*stage, count))) return *refusal;
  return made(context, *stage);
}

ActResult batchOf(const acts::TableauThrow& act, const ActContext& context) {
  const auto* stage = views::deStageById(context.event, act.stage);
  if (stage == nullptr) return refuse("there is no such direct elimination");
  if (!stage->table) return refuse("that stage has no tableau to throw away");
  return ActBatch{{{keys::tableau(context.event.event, stage->ordinal), nullptr}}};
}

ActResult batchOf(const acts::TableauBringBack& act, const ActContext& context) {
  const auto* stage = views::deStageById(context.event, act.stage);
  if (stage == nullptr) return refuse("there is no such direct elimination");
  if (stage->table) return refuse("that stage has a tableau already");
  const auto key = keys::tableau(context.event.event, stage->ordinal);
  auto value = context.log == nullptr ? json(nullptr) : sync::valueBeforeRemoval(*context.log, context.facts, key);
  if (value.is_null()) return refuse("there is no thrown-away tableau to bring back");
  return ActBatch{{{key, std::move(value)}}};
}

ActResult batchOf(const acts::TableauHits& act, const ActContext& context) {
  auto lookup = findBout(context, act.place);
  if (auto* refusal = std::get_if<ActRefusal>(&lookup)) return *refusal;
  const auto& found = std::get<FoundBout>(lookup);

  if (blankField(act.top) && blankField(act.bottom)) return emptied(context, found);
  if (blankField(act.top) || blankField(act.bottom)) return ActBatch{};
  const std::array hits{fieldHits(act.top), fieldHits(act.bottom)};
  const auto winner = hits[1] > hits[0] ? BoutSide::Bottom : BoutSide::Top;
  if (const auto problem = engine::findScoreProblem({hits[1], hits[0]}, asPoolSide(winner), found.target))
    return ActProblem{scoreProblemMessage(*problem)};
  if (hits[0] == hits[1]) return ActLevel{hits[0]};
  return written(context, found, hits, winner, std::nullopt);
}

ActResult batchOf(const acts::TableauPriority& act, const ActContext& context) {
  auto lookup = findBout(context, act.place);
  if (auto* refusal = std::get_if<ActRefusal>(&lookup)) return *refusal;
  const auto& found = std::get<FoundBout>(lookup);
  if (const auto problem = engine::findScoreProblem({act.hits, act.hits}, asPoolSide(act.winner), found.target))
    return ActProblem{scoreProblemMessage(*problem)};
  return written(context, found, std::array{act.hits, act.hits}, act.winner, std::nullopt);
}

ActResult batchOf(const acts::TableauNoBout& act, const ActContext& context) {
  auto lookup = findBout(context, act.place);
  if (auto* refusal = std::get_if<ActRefusal>(&lookup)) return *refusal;
  const auto& found = std::get<FoundBout>(lookup);
  if (!act.loser) {
    // "It's fenced" clears only an unfenced outcome; a typed score stays until its fields are emptied.
    if (!found.bout.out) return ActBatch{};
    return emptied(context, found);
  }
  const auto winner = act.loser->side == BoutSide::Top ? BoutSide::Bottom : BoutSide::Top;
  return written(context, found, std::nullopt, winner, act.loser->out);
}

}  // namespace varnel::event
