#pragma once
// One batch builder per act, by area: entries and check-in (acts_fencers.cpp), the format
// (acts_format.cpp), clashes and undo (acts_clashes.cpp). actBatch picks the one for the act.

#include "core/event/event_acts.h"

namespace varnel::event {

ActResult batchOf(const acts::Here& act, const ActContext& context);
ActResult batchOf(const acts::EveryoneHere& act, const ActContext& context);
ActResult batchOf(const acts::NobodyHere& act, const ActContext& context);
ActResult batchOf(const acts::FencerAdd& act, const ActContext& context);
ActResult batchOf(const acts::FencerAddFound& act, const ActContext& context);
ActResult batchOf(const acts::FencerSave& act, const ActContext& context);
ActResult batchOf(const acts::FencerRemove& act, const ActContext& context);
ActResult batchOf(const acts::NamesHideAll& act, const ActContext& context);
ActResult batchOf(const acts::NamesShowAll& act, const ActContext& context);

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
ActResult batchOf(const acts::DeStop& act, const ActContext& context);
ActResult batchOf(const acts::DeRepechage& act, const ActContext& context);
ActResult batchOf(const acts::DePlacement& act, const ActContext& context);

ActResult batchOf(const acts::Settle& act, const ActContext& context);
ActResult batchOf(const acts::Undo& act, const ActContext& context);

}  // namespace varnel::event
