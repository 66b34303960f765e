#pragma once
// The event's clashes, worded for the questions that settle them.

#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/engine/fencers/fencer_record.h"
#include "core/facts/fact_map.h"

namespace varnel::views {

// For every key of the event that devices disagree about, in map order: `key`, `what` (a message
// saying what it is about) and `heads`, each `id`, `device` (the id's device part), `at`, `value`
// and `says` (a message saying how the value reads). The messages are sync::describeFact's.
// Fencers are named from the event's `fencers`.
nlohmann::ordered_json clashesJson(const facts::FactMap& facts, std::string_view event,
                                   std::span<const engine::EventFencer> fencers);

}  // namespace varnel::views
