/*
 * Walks the stages in order to collect who has been drawn, who was excluded, optionally every
 * place, and whether and where a stage after the first has been drawn. Pools contribute their
 * fencers and exclusions, tableaux their seeds and excluded unplaced fencers, and exempt fencers
 * count only for the first stage. IdList keeps each id once in the order first met, and
 * placementSummaryJson writes the result out.
 */
#include "core/views/placement_summary.h"

#include <string_view>
#include <unordered_set>

#include "core/engine/tableau/tableau_sections.h"
#include "core/views/fencer_json.h"
#include "core/views/stage_json.h"

namespace varnel::views {

namespace {

// A list that takes each id once, in the order first met.
class IdList {
 public:
  explicit IdList(std::vector<std::string>& ids) : ids_(ids) {}
  // The ids seen are the stages' own texts, which outlive the list.
  void add(const std::string& id) {
    // The set holds views into the stages' strings; a second add of an id is ignored, so a fencer
    // in pools and later seeded in the tableau stays at its pools position.
    if (seen_.insert(id).second) ids_.push_back(id);
  }

 private:
  std::vector<std::string>& ids_;
  std::unordered_set<std::string_view> seen_;
};

// The note the tableau gives a fencer it leaves unplaced for an exclusion.
constexpr std::string_view excludedNote = "Excluded";

}  // namespace

PlacementSummary placementSummary(std::span<const engine::Stage> stages, WithPlaces withPlaces) {
  const bool listPlaces = withPlaces == WithPlaces::Yes;
  PlacementSummary summary;
  IdList drawnIn(summary.drawnIn);
  IdList excluded(summary.excluded);
  bool first = true;
  for (const auto& stage : stages) {
    if (stage.drawn) {
      for (const auto& pool : stage.drawn->pools) {
        for (const auto& fencer : pool.fencers) {
          drawnIn.add(fencer.id);
          if (fencer.out == engine::OutStatus::Excluded) excluded.add(fencer.id);
        }
        // Places are gathered only when asked for; each pool gives its place and a second one when
        // it has it.
        if (!listPlaces) continue;
        summary.places.push_back(pool.place);
        if (pool.second) summary.places.push_back(*pool.second);
      }
      // Exempt fencers enter the drawn list only for the first stage of the list.
      if (first)
        for (const auto& id : stage.drawn->exempt) drawnIn.add(id);
    }
    if (stage.table) {
      for (const auto& seed : stage.table->seeds) drawnIn.add(seed.id);
      if (first)
        for (const auto& id : stage.table->exempt) drawnIn.add(id);
      for (const auto& noted : stage.table->unplaced)
        if (noted.note == excludedNote) excluded.add(noted.fencer.id);
      if (listPlaces)
        for (const auto& bout : engine::tableauBouts(*stage.table)) summary.places.push_back({bout.place, bout.where});
    }
    if (stage.isDrawn()) {
      summary.anyDrawn = true;
      // The kind of the first drawn stage after the first one: drawn pools followed by a drawn
      // tableau gives the tableau stage's kind.
      if (!first && !summary.laterDrawnKind) summary.laterDrawnKind = stage.kind;
    }
    // Cleared after the first stage even when it is undrawn, so later stages' exempt lists never
    // count.
    first = false;
  }
  return summary;
}

nlohmann::ordered_json placementSummaryJson(const PlacementSummary& summary) {
  // laterDrawnKind is written by name, or null when no later stage is drawn.
  return jsonObject("drawnIn", summary.drawnIn, "excluded", summary.excluded, "places",
                    jsonList(summary.places, placeJson), "laterDrawnKind",
                    summary.laterDrawnKind ? nlohmann::ordered_json(stageKindName(*summary.laterDrawnKind))
                                           : nlohmann::ordered_json(nullptr),
                    "anyDrawn", summary.anyDrawn);
}

}  // namespace varnel::views
