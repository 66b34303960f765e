#include "core/views/derive_json.h"

#include <algorithm>

#include "core/engine/formula/formula_rounds.h"
#include "core/views/json_building.h"
#include "core/views/message_json.h"
#include "core/views/stage_json.h"

namespace varnel::views {

using nlohmann::ordered_json;

namespace {

ordered_json candidateJson(const engine::StageCandidate& candidate) {
  const auto& fencer = candidate.fencer;
  return jsonObject("id", fencer.id, "name", fencer.name, "club", fencer.club, "gender", fencer.gender, "place",
                    candidate.place ? ordered_json(*candidate.place) : ordered_json(nullptr), "group",
                    engine::candidateGroupName(candidate.group));
}

ordered_json sliceJson(std::string_view slice, std::vector<std::string> ids, std::string_view gender, bool plate) {
  const auto count = ids.size();
  return jsonObject("slice", slice, "count", count, "fencers", std::move(ids), "gender",
                    gender.empty() ? ordered_json(nullptr) : ordered_json(gender), "plate", plate);
}

ordered_json stageName(const engine::SourceStatus& status, const facts::FactMap& facts) {
  if (!status.parentStage) return messageJson("round_value1_e7071d", {{"value1", status.source.stage}});
  const auto& stage = *status.parentStage;
  if (stage.kind == engine::StageKind::Pools) return messageJson("round_value1_e7071d", {{"value1", stage.ordinal}});
  const auto rounds = engine::eventRounds(facts, status.source.event);
  const auto tableaus = std::count_if(rounds.begin(), rounds.end(), [](const engine::Round& round) {
    return engine::roundKind(round) == engine::RoundKind::De;
  });
  if (tableaus > 1) return messageJson("de_round_name", {{"value1", stage.ordinal}});
  return messageJson("direct_elimination_0df0c0");
}

}  // namespace

ordered_json deriveJson(const engine::Stage& stage) {
  const auto taken = engine::stageCandidates(stage);
  if (taken.candidates.empty()) return nullptr;
  std::vector<std::string> all, advanced, eliminated, women, men;
  for (const auto& candidate : taken.candidates) {
    const auto& id = candidate.fencer.id;
    all.push_back(id);
    (candidate.group == engine::CandidateGroup::Advanced ? advanced : eliminated).push_back(id);
    if (candidate.fencer.gender == "women") women.push_back(id);
    if (candidate.fencer.gender == "men") men.push_back(id);
  }
  const auto other = eliminated.size() >= engine::fewestForDerivedEvent ? "eliminated" : "all";
  const auto mixed = women.size() >= engine::fewestForDerivedEvent ? "women" : other;
  const bool split = !advanced.empty() && !eliminated.empty();
  auto slices = ordered_json::array();
  slices.push_back(sliceJson("all", std::move(all), "", false));
  if (split) slices.push_back(sliceJson("advanced", std::move(advanced), "", false));
  if (!eliminated.empty()) slices.push_back(sliceJson("eliminated", std::move(eliminated), "", true));
  if (!women.empty()) slices.push_back(sliceJson("women", std::move(women), "women", false));
  if (!men.empty()) slices.push_back(sliceJson("men", std::move(men), "men", false));
  return jsonObject("candidates", jsonList(taken.candidates, candidateJson), "slices", std::move(slices), "opening",
                    jsonObject("mixed", mixed, "other", other));
}

ordered_json sourceJson(const engine::DerivedEvent& event, const facts::FactMap& facts) {
  if (!event.source) return nullptr;
  const auto& status = *event.source;
  const auto& source = status.source;
  ordered_json parent = nullptr;
  if (status.parentStage)
    parent = jsonObject("id", engine::stageId(*status.parentStage), "kind", stageKindName(status.parentStage->kind),
                        "stage", status.parentStage->stage, "ordinal", status.parentStage->ordinal);
  const bool drawnHere = std::any_of(event.stages.begin(), event.stages.end(),
                                     [](const engine::Stage& stage) { return stage.isDrawn(); });
  const bool refresh = status.stale && status.parentStage && !drawnHere &&
                       status.currentOrder.size() >= engine::fewestForDerivedEvent;
  return jsonObject("source",
                    jsonObject("event", source.event, "stage", source.stage, "draw", source.draw, "slice",
                               source.slice, "order", source.order),
                    "parentStage", std::move(parent), "stale", status.stale, "currentDraw", status.currentDraw,
                    "currentOrder", status.currentOrder, "name", stageName(status, facts), "refresh", refresh);
}

}  // namespace varnel::views
