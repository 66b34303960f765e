#pragma once
// What the page needs to create an event from a stage of this one, and what a derived event's
// page says about where its fencers came from. The panel's rules (which slices it offers, which it
// opens on, what each proposes for the new event's kind) are decided here; the page only keeps
// which boxes are ticked and what was typed.

#include <nlohmann/json.hpp>

#include "core/engine/stages/derived_event.h"
#include "core/facts/fact_map.h"

namespace varnel::views {

// Null while the stage offers nobody. Otherwise:
//   candidates: [{id, name, club, gender, place (or null), group}] in the stage's order
//   slices: [{slice, count, fencers, gender, plate}] the slices offered, in the order of their
//     buttons, each with the ids it ticks;
//     `gender` is the new event's ("women", "men") or null for the parent's, and `plate` says the
//     parent's category is proposed as its plate
//   opening: {mixed, other}: the slice the panel first picks when the parent is mixed, and else
nlohmann::ordered_json deriveJson(const engine::Stage& stage);

// Null without a valid source. Otherwise the `source` fact as stored, `parentStage` ({id, kind,
// stage, ordinal} or null when the stage is gone), `stale`, `currentDraw`, `currentOrder`, `name`
// (the source stage's name as a message), and `refresh`: whether "Refresh from source" is offered
// (stale, nothing here drawn yet, and the current selection holds at least two fencers).
nlohmann::ordered_json sourceJson(const engine::DerivedEvent& event, const facts::FactMap& facts);

}  // namespace varnel::views
