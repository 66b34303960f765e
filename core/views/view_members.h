#pragma once
// Each member of the event's view, built from the event derived once. The whole view and its
// parts are both made of these, so a part always equals the view's member of the same name.

#include <string_view>

#include <nlohmann/json.hpp>

#include "core/engine/stages/derived_event.h"
#include "core/facts/fact_map.h"

namespace varnel::views::members {

// Each fencer with `present` and the `seed` shown.
nlohmann::ordered_json fencers(const engine::DerivedEvent& event);
nlohmann::ordered_json rounds(const engine::DerivedEvent& event);  // normalised, as the fact stores them
nlohmann::ordered_json preset(const engine::DerivedEvent& event);  // the matching preset's id, or null
nlohmann::ordered_json stage(const engine::Stage& stage);
nlohmann::ordered_json stages(const engine::DerivedEvent& event);
nlohmann::ordered_json exemptNow(const engine::DerivedEvent& event);
nlohmann::ordered_json results(const engine::DerivedEvent& event);  // or null
nlohmann::ordered_json source(const engine::DerivedEvent& event);   // or null
nlohmann::ordered_json cards(const engine::DerivedEvent& event, const facts::FactMap& facts);
nlohmann::ordered_json clashes(const engine::DerivedEvent& event, const facts::FactMap& facts);
nlohmann::ordered_json placement(const engine::DerivedEvent& event);

}  // namespace varnel::views::members
