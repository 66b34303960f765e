#pragma once
// What a direct-elimination stage's section says, computed here so the page only translates it:
// the heading, why the tableau cannot be made yet or the make form with its byes sentence, the
// late arrivals, and the made tableau's notices, navigation and rounds with their bouts. Texts
// are message descriptors; a value may itself be a message, a list ({list, join}) or a fixed
// English name ({label}).

#include <nlohmann/json.hpp>

#include "core/engine/stages/derived_event.h"
#include "core/facts/fact_map.h"
#include "core/views/bout_labels.h"

namespace varnel::views {

nlohmann::ordered_json tableauScreenJson(const engine::DerivedEvent& event, const facts::FactMap& facts,
                                         const engine::Stage& stage, const LabelScope& scope);

}  // namespace varnel::views
