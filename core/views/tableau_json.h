#pragma once
// A drawn tableau as the tableau screen reads it: its tables, repechage, final and placement
// brackets with their bouts, what is left to fence, and the places.

#include <nlohmann/json.hpp>

#include "core/engine/tableau/tableau.h"

namespace varnel::views {

// `key`, `name`, `number`, `top`, `bottom` (fencers or null), `bye`, `hits` (or null), `winner`
// (`top`, `bottom` or null), `out` (or null), `place`, `where`.
nlohmann::ordered_json tableauBoutJson(const engine::TableauBout& bout);

// Each table carries the section id the screen anchors it by: `main-{size}` and `final-{size}`,
// the repechage round's and the placement bracket's own ids.
nlohmann::ordered_json tableauJson(const engine::Tableau& tableau);

}  // namespace varnel::views
