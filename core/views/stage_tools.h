#pragma once
// What a drawn pools stage's tools offer, computed by the host so the page holds no rules: the
// places to give pistes and referees to, who is here but in no pool and where they may go, and
// the move form's choices.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/engine/pistes/referee_assignment.h"
#include "core/engine/stages/derived_event.h"

namespace varnel::views {

// A pool holds at most this many fencers: a late entry or a move into it must be a swap.
inline constexpr int fullPool = 12;
// And at least this many: nobody moves out of one without a swap.
inline constexpr int smallestPool = 3;

// Every place of a stage, as refereeing sees it: each pool then its second piste, or each tableau
// bout. A pool place is open while a bout of it is left; a second piste always is.
std::vector<engine::StaffedPlace> stagePlaces(const engine::Stage& stage);
// The same over every stage of the event, in order.
std::vector<engine::StaffedPlace> eventPlaces(std::span<const engine::Stage> stages);

// What the tools need from outside the stage: the kind of the first later stage that is drawn, if
// any (fencers are added late to the first stage only until then).
struct ToolsOutside {
  std::optional<engine::StageKind> laterDrawn;
  bool operator==(const ToolsOutside&) const = default;
};

ToolsOutside toolsOutside(const engine::DerivedEvent& event, const engine::Stage& stage);

// The present fencers in no draw of a drawn first pools stage, [{id, name, message}]: the
// too-late alert while a later stage is drawn, else the "is here" line above the add form; empty
// otherwise. It belongs with the fencers, whom every check-in changes anyway, so that ticking
// someone after the draw does not send the drawn pools again.
nlohmann::ordered_json notDrawnInJson(const engine::DerivedEvent& event);

// Null unless the stage is a drawn pools stage. Otherwise:
//   places: [{place, pool, slot (1 or 2), where}], in order
//   late: whether fencers may be added; latePools: [{pool, count, full, label}];
//   latePool: the first smallest pool that is not full (or null)
//   moveWho: [{id, pool, label}] in pool order; moveTo: [{pool, count, label}]
nlohmann::ordered_json stageToolsJson(const engine::Stage& stage, const ToolsOutside& outside);

}  // namespace varnel::views
