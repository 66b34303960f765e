// Cards: noting one, taking one back, and excluding a fencer after a black card.

#include <algorithm>

#include "core/engine/tableau/tableau_bout_fact.h"
#include "core/event/act_batches.h"
#include "core/facts/kind_readers.h"
#include "core/facts/read_fact.h"

namespace varnel::event {

namespace {

namespace keys = facts::factKeys;

bool isEventFencer(const ActContext& context, std::string_view id) {
  const auto& fencers = context.event.fencers;
  return std::any_of(fencers.begin(), fencers.end(), [&](const auto& fencer) { return fencer.id == id; });
}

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

}  // namespace

ActResult batchOf(const acts::CardNote& act, const ActContext& context) {
  if (!notable(act.colour)) return refuse("that is not a card that can be noted");
  if (!isEventFencer(context, act.fencer)) return refuse("that fencer is not in this event");
  // Ids start with the time, so the cards list in the order they were given.
  const auto id = context.now + "-" + newFencerId(context.random);
  nlohmann::json value{{"fencer", act.fencer}, {"colour", act.colour}, {"at", act.at}, {"by", context.by}};
  return ActBatch{{{keys::card(context.event.event, id), std::move(value)}}};
}

ActResult batchOf(const acts::CardTakeBack& act, const ActContext& context) {
  if (act.card.empty() || act.card.find('/') != std::string::npos) return refuse("there is no such card");
  const auto key = keys::card(context.event.event, act.card);
  if (!facts::readFact(context.facts, key)) return refuse("there is no such card");
  return ActBatch{{{key, nullptr}}};
}

ActResult batchOf(const acts::ExcludeBlack& act, const ActContext& context) {
  if (!isEventFencer(context, act.fencer)) return refuse("that fencer is not in this event");
  const auto& stages = context.event.stages;
  // A tableau bout still to fence is lost there; the latest stage is the one being fenced.
  for (auto stage = stages.rbegin(); stage != stages.rend(); ++stage) {
    if (!stage->table) continue;
    if (const auto* bout = readyBout(*stage->table, act.fencer)) {
      const auto winner = fences(*bout->top, act.fencer) ? engine::BoutSide::Bottom : engine::BoutSide::Top;
      return ActBatch{{engine::writeTableauBout(context.event.event, stage->table->id, bout->key,
                                                {bout->top->id, bout->bottom->id}, std::nullopt, winner,
                                                engine::OutStatus::Excluded)}};
    }
  }
  const auto lastPools = std::find_if(stages.rbegin(), stages.rend(),
                                      [](const engine::Stage& stage) { return stage.drawn.has_value(); });
  if (lastPools == stages.rend()) return refuse("nothing is drawn yet to exclude the fencer from");
  if (!inRound(*lastPools->drawn, act.fencer))
    return refuse("the fencer has no bout still to fence to be excluded from");
  return ActBatch{{{keys::out(context.event.event, lastPools->drawn->draw, act.fencer), "excluded"}}};
}

}  // namespace varnel::event
