#pragma once
// What the event's stages have placed, over all stages: who is drawn in anywhere, who is
// excluded, every place a piste and referee can be given to, and how far the event has gone.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/engine/stages/event_stages.h"

namespace varnel::views {

struct PlacementSummary {
  // Every fencer of a drawn pool or seeded in a tableau, and those the first stage left exempt.
  std::vector<std::string> drawnIn;
  // Pool fencers marked excluded, and tableau fencers unplaced as excluded.
  std::vector<std::string> excluded;
  // Every pool, every second piste of a pool, and every tableau bout, stage by stage (when asked for).
  std::vector<engine::PoolPlace> places;
  // The kind of the first stage after the first one that is drawn.
  std::optional<engine::StageKind> laterDrawnKind;
  bool anyDrawn = false;
  bool operator==(const PlacementSummary&) const = default;
};

// Listing every place walks every bout of every tableau: only the readers of `places` ask for it.
enum class WithPlaces : bool { No, Yes };

PlacementSummary placementSummary(std::span<const engine::Stage> stages, WithPlaces withPlaces = WithPlaces::No);

// `drawnIn`, `excluded`, `places` (each `place` and `where`), `laterDrawnKind` (or null),
// `anyDrawn`.
nlohmann::ordered_json placementSummaryJson(const PlacementSummary& summary);

}  // namespace varnel::views
