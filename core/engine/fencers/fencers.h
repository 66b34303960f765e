#pragma once
// An event's fencers: read from its `fencer` and `present` facts and listed in name order.
// Including this header brings the record, names and seeding with it.

#include <string_view>
#include <vector>

#include "core/engine/fencers/fencer_names.h"
#include "core/engine/fencers/fencer_record.h"
#include "core/engine/fencers/fencer_seeding.h"
#include "core/facts/fact_map.h"

namespace varnel::engine {

// Every `fencer` fact of the event whose value reads, ordered by family name, a space and the
// given name compared without case or accents (root collation at primary strength), then by id.
std::vector<EventFencer> eventFencers(const facts::FactMap& facts, std::string_view event);

}  // namespace varnel::engine
