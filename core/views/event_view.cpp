#include "core/views/event_view.h"

#include "core/engine/event_stages.h"
#include "core/engine/fencers.h"
#include "core/engine/formula_rounds.h"
#include "core/engine/stage_sources.h"
#include "core/facts/fact_keys.h"
#include "core/views/clashes_json.h"
#include "core/views/event_cards.h"
#include "core/views/fencer_json.h"
#include "core/views/placement_summary.h"
#include "core/views/stage_json.h"

namespace varnel::views {

using nlohmann::ordered_json;

namespace {

ordered_json fencersJson(const std::vector<engine::EventFencer>& fencers, const std::map<std::string, int>& seeds) {
  return jsonList(fencers, [&](const engine::EventFencer& fencer) {
    const auto seed = seeds.find(fencer.id);
    return eventFencerJson(fencer, seed == seeds.end() ? std::nullopt : std::optional<int>(seed->second));
  });
}

ordered_json resultsJson(const engine::EventResults& results) {
  return {{"final", results.final},
          {"places", jsonList(results.places,
                              [](const engine::ResultPlace& place) {
                                return ordered_json{{"place", place.place},
                                                    {"fencer", seededFencerJson(place.fencer)},
                                                    {"note", place.note}};
                              })},
          {"unplaced", jsonList(results.unplaced, notedFencerJson)}};
}

ordered_json sourceJson(const engine::SourceStatus& status) {
  const auto& source = status.source;
  ordered_json parent = nullptr;
  if (status.parentStage)
    parent = {{"id", engine::stageId(*status.parentStage)},
              {"kind", stageKindName(status.parentStage->kind)},
              {"stage", status.parentStage->stage},
              {"ordinal", status.parentStage->ordinal}};
  return {{"source",
           {{"event", source.event},
            {"stage", source.stage},
            {"draw", source.draw},
            {"slice", source.slice},
            {"order", source.order}}},
          {"parentStage", std::move(parent)},
          {"stale", status.stale},
          {"currentDraw", status.currentDraw},
          {"currentOrder", status.currentOrder}};
}

}  // namespace

bool hasEventFacts(const facts::FactMap& facts, std::string_view event) {
  const std::string prefix = "event/" + std::string(event) + "/";
  for (const auto& key : facts)
    if (key.key.starts_with(prefix)) return true;
  return false;
}

ordered_json eventView(const facts::FactMap& facts, std::string_view event) {
  const auto fencers = engine::eventFencers(facts, event);
  const auto rounds = engine::eventRounds(facts, event);
  const auto stages = engine::eventStages(facts, event);
  const auto preset = engine::matchingPreset(rounds);
  const auto results = engine::eventResults(stages);
  const auto source = engine::sourceStatus(facts, event);

  ordered_json view;
  view["event"] = event;
  view["fencers"] = fencersJson(fencers, engine::shownSeeds(stages, facts, event));
  view["rounds"] = engine::roundsToJson(rounds);
  view["preset"] = preset ? ordered_json(*preset) : ordered_json(nullptr);
  view["stages"] = jsonList(stages, stageJson);
  view["exemptNow"] = engine::exemptNow(facts, event, rounds);
  view["results"] = results ? resultsJson(*results) : ordered_json(nullptr);
  view["source"] = source ? sourceJson(*source) : ordered_json(nullptr);
  view["cards"] = jsonList(eventCards(facts, event, fencers), eventCardJson);
  view["clashes"] = clashesJson(facts, event);
  view["placement"] = placementSummaryJson(placementSummary(stages));
  return view;
}

}  // namespace varnel::views
