/*
 * Builds one stage's JSON in a fixed order: shared members, then the kind's own members, then
 * `summary`, then `screen`. Pools stages add their cut and drawn round; every other kind adds its
 * tableau. When `piecesOf` is given, the pools and tableau become part references and `summary` is
 * left out. beforeJson serves both the `before` member and the start of summaryJson.
 */
#include "core/views/stage_json.h"

#include "core/engine/formula/formula_rounds.h"
#include "core/views/fencer_json.h"
#include "core/views/pool_round_json.h"
#include "core/views/stage_pieces.h"
#include "core/views/tableau_json.h"

namespace varnel::views {

using nlohmann::ordered_json;

namespace {

// `keep` is null when the cut sets no count.
ordered_json cutJson(const engine::CutRound& cut) {
  return jsonObject("keep", cut.keep ? ordered_json(*cut.keep) : ordered_json(nullptr), "percent", cut.percent);
}

// The stage before as a stage needs to know it: which draw it was and whether it is over.
template <std::size_t Room = 0>
ordered_json beforeJson(const engine::StageSummary& summary) {
  // Used bare for a stage's `before` member, and with room requested for the five members that
  // summaryJson appends.
  return jsonObject<Room>("draw", summary.draw, "from", stageKindName(summary.from), "complete", summary.complete,
                          "remaining", summary.remaining);
}

ordered_json summaryJson(const engine::StageSummary& summary) {
  auto json = beforeJson<5>(summary);
  addMember(json, "ranking", jsonList(summary.ranking, roundRankingLineJson));
  addMember(json, "cut", summary.cut ? cutJson(*summary.cut) : ordered_json(nullptr));
  addMember(json, "exempt", summary.exempt);
  addMember(json, "eliminated", jsonList(summary.eliminated, notedFencerJson));
  addMember(json, "unplaced", jsonList(summary.unplaced, notedFencerJson));
  return json;
}

}  // namespace

// Every kind other than De is named "pools".
std::string_view stageKindName(engine::StageKind kind) { return kind == engine::StageKind::De ? "de" : "pools"; }

// Ordinal 1 gives an empty tag and ordinal 2 gives "-2".
std::string stageTag(const engine::Stage& stage) {
  return stage.ordinal == 1 ? std::string() : "-" + std::to_string(stage.ordinal);
}

ordered_json stageJson(const engine::Stage& stage, const LabelScope& scope, ordered_json screen,
                       std::string_view piecesOf) {
  // The spec goes through roundsToJson as a one-element list and its first element is kept, so it
  // takes the same form as the stored `rounds` fact.
  auto json = jsonObject<5>("id", engine::stageId(stage), "tag", stageTag(stage), "kind", stageKindName(stage.kind),
                            "stage", stage.stage, "ordinal", stage.ordinal, "spec",
                            std::move(engine::roundsToJson({stage.spec}).at(0)), "before",
                            stage.before ? beforeJson(*stage.before) : ordered_json(nullptr), "drawn", stage.isDrawn());
  if (stage.kind == engine::StageKind::Pools) {
    addMember(json, "cut", stage.cut ? cutJson(*stage.cut) : ordered_json(nullptr));
    addMember(json, "pools",
              stage.drawn ? poolRoundJson(*stage.drawn, scope, stage.ordinal, piecesOf) : ordered_json(nullptr));
  } else {
    ordered_json tableau = nullptr;
    // `tableau` stays null while the stage has no table.
    if (stage.table)
      tableau = piecesOf.empty() ? tableauJson(*stage.table, scope, stage.ordinal)
                                 : pieceReference(tableauPiece(piecesOf));
    addMember(json, "tableau", std::move(tableau));
  }
  if (piecesOf.empty()) {
    const auto summary = engine::stageSummary(stage);
    addMember(json, "summary", summary ? summaryJson(*summary) : ordered_json(nullptr));
  }
  // The default null screen is omitted entirely rather than written as null.
  if (!screen.is_null()) addMember(json, "screen", std::move(screen));
  return json;
}

}  // namespace varnel::views
