// Cards: noting one, taking one back, and excluding a fencer after a black card.

#include <algorithm>

#include "core/engine/tableau/tableau_bout_fact.h"
#include "core/event/act_batches.h"
#include "core/event/place_text.h"
#include "core/facts/kind_readers.h"
#include "core/facts/read_fact.h"
#include "core/views/event_cards.h"

namespace varnel::event {

namespace {

namespace keys = facts::factKeys;

// A P-yellow is a warning the referee shows on the piste; it is never noted.
bool notable(std::string_view colour) {
  return colour != "p-yellow" &&
         std::find(facts::cardColours.begin(), facts::cardColours.end(), colour) != facts::cardColours.end();
}

bool fences(const engine::SeededFencer& fencer, std::string_view id) { return fencer.id == id; }

// The fencer's ready bout in the tableau (both fencers known, no winner yet), if any.
const engine::TableauBout* readyBout(const engine::Tableau& tableau, std::string_view fencer) {
  const auto found = std::find_if(tableau.ready.begin(), tableau.ready.end(), [&](const engine::TableauBout& bout) {
    return bout.top && bout.bottom && (fences(*bout.top, fencer) || fences(*bout.bottom, fencer));
  });
  return found == tableau.ready.end() ? nullptr : &*found;
}

bool inRound(const engine::PoolRound& round, std::string_view fencer) {
  return std::any_of(round.pools.begin(), round.pools.end(), [&](const engine::PoolView& pool) {
    return std::any_of(pool.fencers.begin(), pool.fencers.end(),
                       [&](const engine::PoolFencer& each) { return each.id == fencer; });
  });
}

// The batch, named on the undo button by `key` (the keys alone would name a score or a status).
ActBatch labelled(std::vector<facts::FactPair> pairs, const char* key) {
  return ActBatch{.pairs = std::move(pairs), .undoable = true, .told = nullptr, .label = Message{key, {{"count", 1}}}};
}

}  // namespace

ActResult batchOf(const acts::CardNote& act, const ActContext& context) {
  if (!notable(act.colour)) return refuse("that is not a card that can be noted");
  if (findFencer(context, act.fencer) == nullptr) return refuse("that fencer is not in this event");
  if (!views::notableAt(context.event, act.at)) return refuse("there is no such bout to note a card against");
  // Ids start with the time, so the cards list in the order they were given.
  const auto id = context.now + "-" + newFencerId(context.random);
  nlohmann::json value{{"fencer", act.fencer}, {"colour", act.colour}, {"at", act.at}, {"by", context.by}};
  return labelled({{keys::card(context.event.event, id), std::move(value)}}, "undo_card");
}

ActResult batchOf(const acts::CardTakeBack& act, const ActContext& context) {
  if (act.card.empty() || act.card.find('/') != std::string::npos) return refuse("there is no such card");
  const auto key = keys::card(context.event.event, act.card);
  if (!facts::readFact(context.facts, key)) return refuse("there is no such card");
  return labelled({{key, nullptr}}, "undo_card_taken_back");
}

// An exclusion applies where the fencer is now: the latest drawn stage. Bouts decided in earlier
// stages stay as they were fenced: going back to the pools once the tableau is made would annul
// results that the tableau's seeding and every later bout were built on.
ActResult batchOf(const acts::ExcludeBlack& act, const ActContext& context) {
  const auto* fencer = findFencer(context, act.fencer);
  if (fencer == nullptr) return refuse("that fencer is not in this event");
  const auto& stages = context.event.stages;
  const auto latest =
      std::find_if(stages.rbegin(), stages.rend(), [](const engine::Stage& stage) { return stage.isDrawn(); });
  const auto nothingLeft = [&] { return ActProblem{Message{"exclude_no_bout", {{"value1", fencer->name}}}}; };
  if (latest == stages.rend()) return nothingLeft();
  if (latest->table) {
    // A bout with an opponent still to come cannot be written yet; one already decided stays.
    const auto* bout = readyBout(*latest->table, act.fencer);
    if (bout == nullptr) return nothingLeft();
    const auto winner = fences(*bout->top, act.fencer) ? engine::BoutSide::Bottom : engine::BoutSide::Top;
    return labelled({engine::writeTableauBout(context.event.event, latest->table->id, bout->key,
                                              {bout->top->id, bout->bottom->id}, std::nullopt, winner,
                                              engine::OutStatus::Excluded)},
                    "undo_exclusion");
  }
  // In the pools the round's own rule applies: every bout of an out fencer in the pool is annulled.
  if (!inRound(*latest->drawn, act.fencer)) return nothingLeft();
  return labelled({{keys::out(context.event.event, latest->drawn->draw, act.fencer), "excluded"}}, "undo_exclusion");
}

}  // namespace varnel::event
