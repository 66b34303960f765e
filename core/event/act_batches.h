/*
 * Declares one batchOf overload for each act type. Each takes the act and the event's context and
 * returns an ActResult: either a batch of fact pairs to write or a refusal. Overload resolution on
 * the act's type chooses the builder, so every new act needs both a declaration here and a
 * definition.
 */
#pragma once
// One batch builder per act, by area: entries and check-in (acts_fencers.cpp), the format
// (acts_format.cpp), the pools screen (acts_pools.cpp), late entries and hand moves
// (acts_pool_moves.cpp), places, referees and pistes (acts_places.cpp), scores
// (acts_scores.cpp), the tableau screen (acts_tableau.cpp), cards (acts_cards.cpp), entry import
// and rankings (acts_import.cpp), events derived from a stage (acts_derive.cpp), clashes and undo (acts_clashes.cpp). actBatch picks the one for
// the act.

#include "core/event/event_acts.h"

namespace varnel::event {

// Ticking everyone or nobody skips fencers in a draw. Unticking or removing one of them is
// refused. An add mints a fencer id from the context's random source.
ActResult batchOf(const acts::Here& act, const ActContext& context);
ActResult batchOf(const acts::EveryoneHere& act, const ActContext& context);
ActResult batchOf(const acts::NobodyHere& act, const ActContext& context);
ActResult batchOf(const acts::FencerAdd& act, const ActContext& context);
ActResult batchOf(const acts::FencerAddFound& act, const ActContext& context);
ActResult batchOf(const acts::FencerSave& act, const ActContext& context);
ActResult batchOf(const acts::FencerRemove& act, const ActContext& context);
ActResult batchOf(const acts::NamesHideAll& act, const ActContext& context);
ActResult batchOf(const acts::NamesShowAll& act, const ActContext& context);

// Each of these writes the whole rounds fact, normalised, and only when the format editor offers
// the change. A locked round refuses most setting changes.
ActResult batchOf(const acts::RoundsPreset& act, const ActContext& context);
ActResult batchOf(const acts::RoundInsert& act, const ActContext& context);
ActResult batchOf(const acts::RoundRemove& act, const ActContext& context);
ActResult batchOf(const acts::RoundMove& act, const ActContext& context);
ActResult batchOf(const acts::RoundHits& act, const ActContext& context);
ActResult batchOf(const acts::CutKeep& act, const ActContext& context);
ActResult batchOf(const acts::CutPercent& act, const ActContext& context);
ActResult batchOf(const acts::RoundWheelchair& act, const ActContext& context);
ActResult batchOf(const acts::RoundAlone& act, const ActContext& context);
ActResult batchOf(const acts::RoundExempt& act, const ActContext& context);
// Stopping early clears third and placement. A repechage can cap the placement at 8.
ActResult batchOf(const acts::DeStop& act, const ActContext& context);
ActResult batchOf(const acts::DeRepechage& act, const ActContext& context);
ActResult batchOf(const acts::DePlacement& act, const ActContext& context);

ActResult batchOf(const acts::PoolsDraw& act, const ActContext& context);
ActResult batchOf(const acts::PoolsWheelchair& act, const ActContext& context);
ActResult batchOf(const acts::DrawThrow& act, const ActContext& context);
ActResult batchOf(const acts::DrawBringBack& act, const ActContext& context);
ActResult batchOf(const acts::FencersPutBack& act, const ActContext& context);
ActResult batchOf(const acts::LateAdd& act, const ActContext& context);
ActResult batchOf(const acts::LateRemove& act, const ActContext& context);
ActResult batchOf(const acts::FencerMove& act, const ActContext& context);
ActResult batchOf(const acts::MoveBack& act, const ActContext& context);

ActResult batchOf(const acts::PlaceSet& act, const ActContext& context);
ActResult batchOf(const acts::RefereesGive& act, const ActContext& context);
ActResult batchOf(const acts::PistesFree& act, const ActContext& context);

ActResult batchOf(const acts::BoutBoxes& act, const ActContext& context);
ActResult batchOf(const acts::BoutHits& act, const ActContext& context);
ActResult batchOf(const acts::BoutPriority& act, const ActContext& context);
ActResult batchOf(const acts::PoolOut& act, const ActContext& context);

// A P-yellow is never noted. An exclusion writes the fencer's ready bout in the latest drawn
// tableau, or an out status in the latest drawn pools.
ActResult batchOf(const acts::CardNote& act, const ActContext& context);
ActResult batchOf(const acts::CardTakeBack& act, const ActContext& context);
ActResult batchOf(const acts::ExcludeBlack& act, const ActContext& context);

ActResult batchOf(const acts::EntriesImport& act, const ActContext& context);
ActResult batchOf(const acts::EntryDoubtful& act, const ActContext& context);
ActResult batchOf(const acts::RankingsSet& act, const ActContext& context);
ActResult batchOf(const acts::RankingsFill& act, const ActContext& context);

ActResult batchOf(const acts::TableauMake& act, const ActContext& context);
ActResult batchOf(const acts::TableauThrow& act, const ActContext& context);
ActResult batchOf(const acts::TableauBringBack& act, const ActContext& context);
ActResult batchOf(const acts::TableauHits& act, const ActContext& context);
ActResult batchOf(const acts::TableauPriority& act, const ActContext& context);
ActResult batchOf(const acts::TableauNoBout& act, const ActContext& context);

// Creating a derived event gives a batch that cannot be undone. A refresh removes fencers who left
// the source and writes the current ones again.
ActResult batchOf(const acts::DeriveCreate& act, const ActContext& context);
ActResult batchOf(const acts::DeriveRefresh& act, const ActContext& context);

// Settling writes one head's value under the clash key. An undo passes only keys of this event,
// and its own batch is not undoable.
ActResult batchOf(const acts::Settle& act, const ActContext& context);
ActResult batchOf(const acts::Undo& act, const ActContext& context);

}  // namespace varnel::event
