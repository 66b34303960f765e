#pragma once
// A drawn tableau as the tableau screen reads it: its tables, repechage, final and placement
// brackets with their bouts, what is left to fence, and the places.

#include <nlohmann/json.hpp>

#include "core/engine/tableau/tableau.h"
#include "core/views/bout_labels.h"

namespace varnel::views {

// `key`, `name`, `number`, `top`, `bottom` (fencers or null), `bye`, `hits` (or null), `winner`
// (`top`, `bottom` or null), `out` (or null), `place`, `where`, `label` (bout_labels.h).
nlohmann::ordered_json tableauBoutJson(const engine::TableauBout& bout, nlohmann::ordered_json label);

// Each table carries the section id the screen anchors it by: `main-{size}` and `final-{size}`,
// the repechage round's and the placement bracket's own ids.
// `ordinal` is the stage's among direct-elimination stages, which labels its bouts when the event
// has several.
nlohmann::ordered_json tableauJson(const engine::Tableau& tableau, const LabelScope& scope, int ordinal);

}  // namespace varnel::views
