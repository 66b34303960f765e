#pragma once
// Rebuilding a tableau from the event's facts.

#include <optional>
#include <span>
#include <string_view>

#include "core/engine/formula/stage_summary.h"
#include "core/engine/tableau/tableau.h"
#include "core/facts/fact_map.h"

namespace varnel::engine {

// The `ordinal`-th tableau of the event (from 1), or nothing when it is not drawn or was drawn
// after an earlier version of the stage before. Results whose two fencers are not the bout's,
// top and bottom in that order, are ignored.
//   buildTableau(facts, event, 1, TableauRoundSpec{.third = true}, &poolSummary)
std::optional<Tableau> buildTableau(const facts::FactMap& facts, std::string_view event, int ordinal,
                                    const TableauRoundSpec& round, const StageSummary* before);
// The same with the event's fencers (eventFencers) already read.
std::optional<Tableau> buildTableau(const facts::FactMap& facts, std::string_view event, int ordinal,
                                    const TableauRoundSpec& round, const StageSummary* before,
                                    std::span<const EventFencer> fencers);

// What a tableau hands on to the stage after it.
StageSummary summariseTableau(const Tableau& tableau, const StageSummary* before);

}  // namespace varnel::engine
