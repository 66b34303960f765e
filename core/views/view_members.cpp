#include "core/views/view_members.h"

#include "core/views/clashes_json.h"
#include "core/views/event_cards.h"
#include "core/views/fencer_json.h"
#include "core/views/placement_summary.h"
#include "core/views/stage_json.h"

namespace varnel::views::members {

using nlohmann::ordered_json;

ordered_json fencers(const engine::DerivedEvent& event) {
  return jsonList(event.fencers, [&](const engine::EventFencer& fencer) {
    const auto seed = event.seeds.find(fencer.id);
    return eventFencerJson(fencer, seed == event.seeds.end() ? std::nullopt : std::optional<int>(seed->second));
  });
}

ordered_json rounds(const engine::DerivedEvent& event) { return engine::roundsToJson(event.rounds); }

ordered_json preset(const engine::DerivedEvent& event) {
  return event.preset ? ordered_json(*event.preset) : ordered_json(nullptr);
}

ordered_json stage(const engine::Stage& stage) { return stageJson(stage); }

ordered_json stages(const engine::DerivedEvent& event) { return jsonList(event.stages, stageJson); }

ordered_json exemptNow(const engine::DerivedEvent& event) { return event.exemptNow; }

ordered_json results(const engine::DerivedEvent& event) {
  if (!event.results) return nullptr;
  const auto& results = *event.results;
  return jsonObject("final", results.final, "places",
                    jsonList(results.places,
                             [](const engine::ResultPlace& place) {
                               return jsonObject("place", place.place, "fencer", seededFencerJson(place.fencer), "note",
                                                 place.note);
                             }),
                    "unplaced", jsonList(results.unplaced, notedFencerJson));
}

ordered_json source(const engine::DerivedEvent& event) {
  if (!event.source) return nullptr;
  const auto& status = *event.source;
  const auto& source = status.source;
  ordered_json parent = nullptr;
  if (status.parentStage)
    parent = jsonObject("id", engine::stageId(*status.parentStage), "kind", stageKindName(status.parentStage->kind),
                        "stage", status.parentStage->stage, "ordinal", status.parentStage->ordinal);
  return jsonObject("source",
                    jsonObject("event", source.event, "stage", source.stage, "draw", source.draw, "slice",
                               source.slice, "order", source.order),
                    "parentStage", std::move(parent), "stale", status.stale, "currentDraw", status.currentDraw,
                    "currentOrder", status.currentOrder);
}

ordered_json cards(const engine::DerivedEvent& event, const facts::FactMap& facts) {
  return jsonList(eventCards(facts, event.event, event.fencers), eventCardJson);
}

ordered_json clashes(const engine::DerivedEvent& event, const facts::FactMap& facts) {
  return clashesJson(facts, event.event, event.fencers);
}

ordered_json placement(const engine::DerivedEvent& event) {
  return placementSummaryJson(placementSummary(event.stages));
}

}  // namespace varnel::views::members
