#pragma once
// The event page's view model: everything the page shows of one event, derived from the facts
// once. The page renders it and asks for it again after every write or sync; its parts
// (view_parts.h) let an answer carry only what changed.

#include <string_view>

#include <nlohmann/json.hpp>

#include "core/engine/stages/derived_event.h"
#include "core/facts/fact_map.h"

namespace varnel::views {

// `event`, `fencers` (each with `present` and the `seed` shown), `rounds` (normalised),
// `preset` (the matching preset's id, or null), `stages`, `exemptNow`, `results` (or null),
// `source` (or null), `cards` with the cards tab's `blackCards` and `cardBouts`, `clashes`,
// `placement`.
nlohmann::ordered_json eventView(const facts::FactMap& facts, std::string_view event);
// The same from the event already derived from `facts`.
nlohmann::ordered_json eventView(const engine::DerivedEvent& event, const facts::FactMap& facts);

// Whether the map holds any fact of the event, removed ones included.
bool hasEventFacts(const facts::FactMap& facts, std::string_view event);

}  // namespace varnel::views
