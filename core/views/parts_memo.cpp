/*
 * Builds every part of the event with a version, remembering between calls what each part was made
 * of, so a part whose inputs are unchanged reuses its old version and is built only if the page
 * lacks it. The add helper builds and hashes a value; addKnown reuses a remembered version and
 * builds only to send. Stages and their pieces, the status, results, fencers and cards are
 * compared with their remembered inputs; every other part is built each time. The stage map and
 * label scope are replaced at the end of each call, so memory always reflects the latest event.
 */
#include "core/views/parts_memo.h"

#include <algorithm>

#include "core/facts/fact_keys.h"
#include "core/facts/read_fact.h"
#include "core/views/placement_summary.h"
#include "core/views/pool_round_json.h"
#include "core/views/stage_json.h"
#include "core/views/stage_pieces.h"
#include "core/views/tableau_json.h"
#include "core/views/view_members.h"
#include "core/views/view_parts.h"

namespace varnel::views {

namespace {

constexpr std::string_view stagePrefix = "stage/";

}  // namespace

// Gathers exactly the values the fencers part reads, so equal inputs mean an equal part; pool and
// tableau scores feed none of them.
PartsMemo::FencersInput PartsMemo::fencersInput(const engine::DerivedEvent& event, const facts::FactMap& facts) {
  auto summary = placementSummary(event.stages);
  const auto drawn = [](const engine::Stage& stage) { return stage.drawn.has_value(); };
  const auto first = std::find_if(event.stages.begin(), event.stages.end(),
                                  [](const engine::Stage& stage) { return stage.stage == 1; });
  return {event.fencers,
          event.seeds,
          event.exemptNow,
          facts::readFact(facts, facts::factKey(facts::FactKind::Rankings, event.event)),
          std::move(summary.drawnIn),
          summary.laterDrawnKind,
          std::any_of(event.stages.begin(), event.stages.end(), drawn),
          first != event.stages.end() && first->kind == engine::StageKind::Pools && first->drawn.has_value()};
}

std::vector<VersionedPart> PartsMemo::parts(const engine::DerivedEvent& event, const facts::FactMap& facts,
                                            const Held& held) {
  std::vector<VersionedPart> parts;
  std::map<std::string, RememberedStage, std::less<>> stages;
  // Built, versioned, and kept for the answer only when the page lacks it.
  const auto add = [&](std::string name, nlohmann::ordered_json value) -> const std::string& {
    auto version = partVersion(value);
    const bool send = !held(name, version);
    parts.push_back({std::move(name), std::move(version), send ? std::optional(std::move(value)) : std::nullopt});
    return parts.back().version;
  };
  // Known by its inputs: built only when the page lacks it.
  const auto addKnown = [&](std::string name, std::string version, const std::function<nlohmann::ordered_json()>& build) {
    const bool send = !held(name, version);
    parts.push_back({std::move(name), std::move(version), send ? std::optional(build()) : std::nullopt});
  };

  // The status is made of the stages (what they place) and the source.
  bool stagesSame = stages_.size() == event.stages.size();
  for (const auto& stage : event.stages) {
    if (!stagesSame) break;
    const auto known = stages_.find(std::string(stagePrefix) + engine::stageId(stage));
    stagesSame = known != stages_.end() && known->second.input.stage == stage;
  }
  // An event with a source never reuses its status, and status_ is cleared for it below.
  const bool statusKnown = stagesSame && status_ && !event.source;
  // A stage's bout labels depend on how many stages of its kind the event has.
  const auto scope = labelScope(event.stages);
  // A change of scope invalidates every remembered stage, pool and tableau, since their bout
  // labels depend on it.
  const bool scopeSame = scope_ == scope;

  for (auto& name : viewPartNames(event)) {
    if (name == "status") {
      if (statusKnown) {
        addKnown(name, *status_, [&] { return *viewPart(event, facts, "status"); });
      } else {
        const auto& version = add(name, *viewPart(event, facts, name));
        status_ = event.source ? std::nullopt : std::optional<std::string>(version);
      }
      continue;
    }
    if (name.starts_with(stagePrefix)) {
      // The stage id follows the "stage/" prefix; the stage with that id is looked up among the
      // event's stages.
      const auto id = std::string_view(name).substr(stagePrefix.size());
      const engine::Stage* stage = nullptr;
      for (const auto& candidate : event.stages)
        if (engine::stageId(candidate) == id) stage = &candidate;
      StageInput input{*stage, toolsOutside(event, *stage), members::stageScreen(event, facts, *stage)};
      const auto found = stages_.find(name);
      // What was remembered of the stage: its tools are moved out of it when they are kept.
      RememberedStage* before = found == stages_.end() ? nullptr : &found->second;
      // The stage part carries a reference to its screen piece instead of the screen texts
      // themselves, or null when the stage has none.
      const auto screen = input.screen.is_null() ? nlohmann::ordered_json(nullptr) : pieceReference(screenPiece(name));
      const auto build = [&] { return members::stage(input.stage, input.outside, scope, screen, name); };
      const bool stageSame = before && before->input == input;
      RememberedStage remembered;
      // The stage part keeps its version only when both the scope and the whole input are the
      // same.
      if (scopeSame && stageSame) {
        addKnown(name, before->version, build);
        remembered.version = before->version;
      } else {
        remembered.version = add(name, build());
      }
      // A piece keeps its version while what it is made of is unchanged.
      const auto piece = [&](std::string pieceName, bool unchanged,
                             const std::function<nlohmann::ordered_json()>& make) {
        // Callers pass `unchanged` true only when an earlier memory exists; even then a piece with
        // no remembered version is built and hashed anew.
        if (unchanged)
          if (const auto kept = before->pieces.find(pieceName); kept != before->pieces.end()) {
            addKnown(pieceName, kept->second, make);
            remembered.pieces.emplace(std::move(pieceName), kept->second);
            return;
          }
        auto version = add(pieceName, make());
        remembered.pieces.emplace(std::move(pieceName), std::move(version));
      };
      if (!input.screen.is_null())
        piece(screenPiece(name), before && before->input.screen == input.screen, [&] { return input.screen; });
      // Made of the stage and what lies outside it; built again only when those change.
      if (stageSame) {
        // The old memory is dropped at the end of the call, so its tools are moved rather than
        // copied.
        remembered.tools = std::move(before->tools);
        piece(toolsPiece(name), true, [&] { return remembered.tools; });
      } else {
        remembered.tools = stageToolsJson(input.stage, input.outside);
        // The stage changed, so tools are rebuilt, yet the piece keeps its version when the
        // rebuilt JSON equals the previous tools.
        piece(toolsPiece(name), before && before->tools == remembered.tools, [&] { return remembered.tools; });
      }
      // Bout labels depend on the scope, so a change of scope changes every pool and tableau.
      const bool labelsSame = scopeSame && before;
      if (stage->table)
        piece(tableauPiece(name), labelsSame && before->input.stage.table == stage->table,
              [&] { return tableauJson(*stage->table, scope, stage->ordinal); });
      if (stage->drawn) {
        const auto& pools = stage->drawn->pools;
        // Pools are compared by position: pool 3 is reused only if the earlier draw had a third
        // pool equal to it, and a pool beyond the old count is always built.
        const auto* poolsBefore = labelsSame && before->input.stage.drawn ? &before->input.stage.drawn->pools : nullptr;
        for (std::size_t i = 0; i < pools.size(); ++i) {
          const int number = static_cast<int>(i) + 1;
          const bool unchanged = poolsBefore && i < poolsBefore->size() && (*poolsBefore)[i] == pools[i];
          piece(poolPiece(name, number), unchanged,
                [&] { return poolViewJson(pools[i], number, scope, stage->ordinal); });
        }
      }
      remembered.input = std::move(input);
      // Stages are remembered in a fresh map, so a stage gone from the event is forgotten when it
      // replaces stages_.
      stages.emplace(name, std::move(remembered));
      continue;
    }
    if (name == "results") {
      // The results are compared as optionals, so no results both times also reuses the version.
      if (results_ && results_->input == event.results) {
        addKnown(name, results_->version, [&] { return *viewPart(event, facts, "results"); });
      } else {
        const auto& version = add(name, *viewPart(event, facts, name));
        results_ = Remembered<std::optional<engine::EventResults>>{event.results, version};
      }
      continue;
    }
    if (name == "fencers") {
      auto input = fencersInput(event, facts);
      if (fencers_ && fencers_->input == input) {
        addKnown(name, fencers_->version, [&] { return *viewPart(event, facts, name); });
      } else {
        auto version = add(name, *viewPart(event, facts, name));
        fencers_ = Remembered<FencersInput>{std::move(input), std::move(version)};
      }
      continue;
    }
    if (name == "cards") {
      auto input = cardsInput(event, facts);
      if (cards_ && cards_->input == input) {
        // Cards are built from the gathered input alone, not from the event.
        addKnown(name, cards_->version, [&] { return cardsPartJson(input); });
      } else {
        auto version = add(name, cardsPartJson(input));
        cards_ = Remembered<CardsInput>{std::move(input), std::move(version)};
      }
      continue;
    }
    // Parts without memory are built and hashed on every call.
    add(name, *viewPart(event, facts, name));
  }
  stages_ = std::move(stages);
  scope_ = scope;
  return parts;
}

}  // namespace varnel::views
