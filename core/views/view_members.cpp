#include "core/views/view_members.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/facts/fact_keys.h"
#include "core/facts/read_fact.h"
#include "core/views/clashes_json.h"
#include "core/views/derive_json.h"
#include "core/views/event_cards.h"
#include "core/views/fencer_json.h"
#include "core/views/placement_summary.h"
#include "core/views/pools_screen.h"
#include "core/views/stage_json.h"
#include "core/views/stage_pieces.h"
#include "core/views/stage_tools.h"
#include "core/views/tableau_screen.h"

namespace varnel::views::members {

using nlohmann::ordered_json;

namespace {

// The sources a ranking column may come from.
bool allowedSource(const std::string& source) {
  static const std::set<std::string> allowed{"elo", "fie", "GBR", "USA", "FRA", "GER", "HUN",
                                             "IRL", "ITA", "JPN", "NED", "POR", "ESP"};
  return allowed.contains(source);
}

std::vector<std::string> rankingSources(const engine::DerivedEvent& event, const facts::FactMap& facts) {
  std::vector<std::string> sources;
  const auto value = facts::readFact(facts, facts::factKey(facts::FactKind::Rankings, event.event));
  if (!value || !value->is_array()) return sources;
  for (const auto& source : *value)
    if (source.is_string() && allowedSource(source.get<std::string>())) sources.push_back(source.get<std::string>());
  return sources;
}

}  // namespace

ordered_json fencers(const engine::DerivedEvent& event) {
  const auto summary = placementSummary(event.stages);
  const std::set<std::string> drawnIn(summary.drawnIn.begin(), summary.drawnIn.end());
  return jsonList(event.fencers, [&](const engine::EventFencer& fencer) {
    const auto seed = event.seeds.find(fencer.id);
    return eventFencerJson(fencer, seed == event.seeds.end() ? std::nullopt : std::optional<int>(seed->second),
                           drawnIn.contains(fencer.id));
  });
}

ordered_json rankings(const engine::DerivedEvent& event, const facts::FactMap& facts) {
  return rankingSources(event, facts);
}

ordered_json rankingColumns(const engine::DerivedEvent& event, const facts::FactMap& facts) {
  int columns = std::max(1, static_cast<int>(rankingSources(event, facts).size()));
  for (const auto& fencer : event.fencers) {
    const std::optional<double> values[] = {fencer.rank, fencer.second, fencer.third, fencer.fourth, fencer.fifth};
    for (int column = 5; column > columns; --column)
      if (values[column - 1]) {
        columns = column;
        break;
      }
  }
  return std::min(columns, 5);
}

ordered_json poolsDrawn(const engine::DerivedEvent& event) {
  return std::any_of(event.stages.begin(), event.stages.end(),
                     [](const engine::Stage& stage) { return stage.drawn.has_value(); });
}

ordered_json rounds(const engine::DerivedEvent& event) { return engine::roundsToJson(event.rounds); }

ordered_json preset(const engine::DerivedEvent& event) {
  return event.preset ? ordered_json(*event.preset) : ordered_json(nullptr);
}

ordered_json stageScreen(const engine::DerivedEvent& event, const facts::FactMap& facts, const engine::Stage& stage) {
  if (stage.kind == engine::StageKind::De) return tableauScreenJson(event, facts, stage, labelScope(event.stages));
  return poolsScreenJson(event, facts, stage);
}

ordered_json stage(const engine::DerivedEvent& event, const facts::FactMap& facts, const engine::Stage& one) {
  return stage(one, toolsOutside(event, one), labelScope(event.stages), stageScreen(event, facts, one));
}

ordered_json stage(const engine::Stage& one, const ToolsOutside& outside, const LabelScope& scope,
                   ordered_json screen, std::string_view piecesOf) {
  auto json = stageJson(one, scope, std::move(screen), piecesOf);
  addMember(json, "tools",
            piecesOf.empty() ? stageToolsJson(one, outside) : pieceReference(toolsPiece(piecesOf)));
  addMember(json, "derive", deriveJson(one));
  return json;
}

ordered_json stages(const engine::DerivedEvent& event, const facts::FactMap& facts) {
  const auto scope = labelScope(event.stages);
  return jsonList(event.stages, [&](const engine::Stage& one) {
    return stage(one, toolsOutside(event, one), scope, stageScreen(event, facts, one));
  });
}

ordered_json exemptNow(const engine::DerivedEvent& event) { return event.exemptNow; }

ordered_json results(const engine::DerivedEvent& event) {
  if (!event.results) return nullptr;
  const auto& results = *event.results;
  return jsonObject("final", results.final, "places",
                    jsonList(results.places,
                             [](const engine::ResultPlace& place) {
                               return jsonObject("place", place.place, "fencer", seededFencerJson(place.fencer), "note",
                                                 noteJson(place.note));
                             }),
                    "unplaced", jsonList(results.unplaced, notedFencerJson));
}

ordered_json source(const engine::DerivedEvent& event, const facts::FactMap& facts) {
  return sourceJson(event, facts);
}

ordered_json clashes(const engine::DerivedEvent& event, const facts::FactMap& facts) {
  return clashesJson(facts, event.event, event.fencers);
}

ordered_json placement(const engine::DerivedEvent& event) {
  return placementSummaryJson(placementSummary(event.stages, WithPlaces::Yes));
}

}  // namespace varnel::views::members
