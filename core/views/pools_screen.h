#pragma once
// What a pools stage's section says, computed here so the page only translates it: the heading,
// the seeding line, the notices above the state, why the round cannot be drawn yet or the draw
// form with its pool-size options, and the drawn round's notices. Texts are message descriptors;
// a value may itself be a message, a list ({list, join}) or a nation ({nation}).

#include <nlohmann/json.hpp>

#include "core/engine/stages/derived_event.h"
#include "core/facts/fact_map.h"

namespace varnel::views {

nlohmann::ordered_json poolsScreenJson(const engine::DerivedEvent& event, const facts::FactMap& facts,
                                       const engine::Stage& stage);

}  // namespace varnel::views
