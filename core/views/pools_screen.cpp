/*
 * Builds the pools section's texts for one stage as message descriptors. poolsScreenJson computes
 * entrants only for an undrawn stage and derives the PoolsState from their count. From that state
 * it fills the pre-draw members (seeding, waiting reason, draw form, bringBack) or the drawn-round
 * members (stale, moved, clashes, throwQuestion, ranking); the members that don't apply are left
 * null. Wording such as "round N" versus "the pools" depends on whether the chain holds more than
 * one pools stage, which poolsStages counts.
 */
#include "core/views/pools_screen.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/engine/fencers/fencer_seeding.h"
#include "core/engine/formula/formula_rounds.h"
#include "core/engine/pools/pool_sizes.h"
#include "core/facts/fact_keys.h"
#include "core/views/json_building.h"
#include "core/views/message_json.h"
#include "core/views/pools_draw_state.h"
#include "core/views/view_members.h"

namespace varnel::views {

using nlohmann::ordered_json;

namespace {

// The {list, join} value that the page joins with `join`.
ordered_json listValue(ordered_json items, ordered_json join) {
  return jsonObject("list", std::move(items), "join", std::move(join));
}

// Counts the pools stages in the whole chain, not just those before this stage.
int poolsStages(const engine::DerivedEvent& event) {
  return static_cast<int>(std::count_if(event.stages.begin(), event.stages.end(),
                                        [](const engine::Stage& stage) { return stage.kind == engine::StageKind::Pools; }));
}

// The fencers' names by `rank`, a missing rank counting as 0, joined by ", ".
ordered_json namesByRank(const engine::DerivedEvent& event, const std::vector<std::string>& ids) {
  // Ids that match no fencer are dropped. The stable sort keeps the given order among equal ranks.
  // An unranked fencer counts as 0 and so comes first: ranks 3, none, 1 give none, 1, 3.
  std::vector<const engine::EventFencer*> named;
  for (const auto& id : ids)
    for (const auto& fencer : event.fencers)
      if (fencer.id == id) named.push_back(&fencer);
  std::stable_sort(named.begin(), named.end(),
                   [](const auto* a, const auto* b) { return a->rank.value_or(0) < b->rank.value_or(0); });
  std::string names;
  for (const auto* fencer : named) names += (names.empty() ? "" : ", ") + fencer->name;
  return names;
}

// With no ranking sources the line says there is no seeding. Otherwise each source becomes the Elo
// or FIE message, or a {nation} value for any other code. The counts cover present fencers only:
// 20 present with 12 ranked gives value2 12 and value3 20.
ordered_json seedingLine(const engine::DerivedEvent& event, const facts::FactMap& facts) {
  const auto sources = members::rankings(event, facts);
  if (sources.empty()) return messageJson("seeding_none");
  ordered_json names = ordered_json::array();
  for (const auto& source : sources) {
    // Each source must be a JSON string; nlohmann's get_ref throws on any other type.
    const auto& code = source.get_ref<const std::string&>();
    if (code == "elo") names.push_back(messageJson("ranking_source_elo"));
    else if (code == "fie") names.push_back(messageJson("ranking_source_fie"));
    else names.push_back(jsonObject("nation", code));
  }
  int here = 0;
  int ranked = 0;
  for (const auto& fencer : event.fencers) {
    if (!fencer.present) continue;
    ++here;
    if (engine::isRanked(fencer)) ++ranked;
  }
  return messageJson("seeding_by", jsonObject("value1", listValue(std::move(names), messageJson("seeding_then")),
                                              "value2", ranked, "value3", here));
}

// Null when no first-draw fencer is missing. `canPutBack` is true when at least one missing
// fencer's record is a removal that replaced a value. The singular wording is chosen for a count
// of 1.
ordered_json missingNotice(const engine::DerivedEvent& event, const facts::FactMap& facts) {
  const auto missing = missingFromFirstDraw(event, facts);
  if (missing.empty()) return nullptr;
  const int count = static_cast<int>(missing.size());
  const bool canPutBack = std::any_of(missing.begin(), missing.end(), [&](const std::string& id) {
    return removedAfterValue(facts, facts::factKeys::fencer(event.event, id));
  });
  auto who = count == 1 ? messageJson("a_fencer_f28736") : messageJson("value1_fencers_33007b", {{"value1", count}});
  return jsonObject("count", count, "alert",
                    messageJson("value1_in_the_934a27_plural", {{"value1", std::move(who)}, {"count", count}}),
                    "putBack", messageJson("put_value1_back_7cb8bc_plural", {{"count", count}}), "canPutBack",
                    canPutBack);
}

// Whether the stage before this one in the chain is a direct elimination.
bool afterTableau(const engine::DerivedEvent& event, const engine::Stage& stage) {
  // `stage.stage` counts from 1, so index stage-2 is the stage before. For stage 1 this index
  // wraps, but the `stage.stage > 1` test short-circuits before the index is used.
  const auto before = static_cast<std::size_t>(stage.stage) - 2;
  return stage.stage > 1 && before < event.stages.size() && event.stages[before].kind == engine::StageKind::De;
}

// A stage that follows a tableau gets DE wording. Otherwise `ordinal - 1` names the pools round
// before. Drawn and Drawable states give null.
ordered_json waitingMessage(const engine::DerivedEvent& event, const engine::Stage& stage, PoolsState state) {
  const bool afterDe = afterTableau(event, stage);
  switch (state) {
    case PoolsState::WaitingForStage:
      if (afterDe) return messageJson("pools_wait_de");
      return messageJson("drawn_once_round_e13867", {{"value1", stage.ordinal - 1}});
    case PoolsState::WaitingForBouts:
      // `stage.before` is set here, because poolsState returns WaitingForBouts only when it
      // exists.
      if (afterDe) return messageJson("pools_wait_de_bouts", {{"value1", stage.before->remaining}});
      return messageJson("drawn_once_every_b64f66",
                         {{"value1", stage.ordinal - 1}, {"value2", stage.before->remaining}});
    case PoolsState::TooFew: return messageJson("tick_at_least_e33404");
    default: return nullptr;
  }
}

// Lists each size where it differs from the one before it: sizes {7, 7, 6} read as "2 pools"...
// rather "3 pools of 7 and 6".
ordered_json sizesLabel(const engine::PoolSizes& sizes) {
  const int pools = static_cast<int>(sizes.size());
  auto count = pools == 1 ? messageJson("one_pool_ae9f3c") : messageJson("value1_pools_91344e", {{"value1", pools}});
  std::string distinct;
  for (std::size_t i = 0; i < sizes.size(); ++i)
    if (i == 0 || sizes[i] != sizes[i - 1]) distinct += (distinct.empty() ? "" : " and ") + std::to_string(sizes[i]);
  return messageJson("value1_of_value2_882c45", {{"value1", std::move(count)}, {"value2", distinct}});
}

// Built only for a Drawable stage. The exempt line appears only for the first stage with exempt
// fencers; its wording depends on whether any pools round in the formula takes exempt fencers
// back. The preselected option is the index of the engine's default sizes among the options, or 0
// when the engine has no default.
ordered_json drawForm(const engine::DerivedEvent& event, const engine::Stage& stage,
                      const engine::StageEntrants& entrants) {
  const int count = static_cast<int>(entrants.order.size());
  ordered_json exempt = nullptr;
  if (stage.stage == 1 && !event.exemptNow.empty()) {
    const bool laterRoundTakesThem = std::any_of(event.rounds.begin(), event.rounds.end(), [](const auto& round) {
      const auto* pools = std::get_if<engine::PoolRoundSpec>(&round);
      return pools != nullptr && pools->exempt > 0;
    });
    exempt = messageJson("exempt_from_value1_ed3513",
                         {{"value1", messageJson(laterRoundTakesThem ? "the_first_round_d1e08d" : "the_pools_and_ea2d17")},
                          {"value2", namesByRank(event, event.exemptNow)}});
  }
  ordered_json who;
  if (stage.stage > 1)
    who = entrants.joining.empty() ? messageJson("go_through_9c39b1")
                                   : messageJson("fence_this_round_32e375",
                                                 {{"value1", entrants.throughCount},
                                                  {"value2", static_cast<int>(entrants.joining.size())}});
  else
    who = messageJson(event.exemptNow.empty() ? "are_here_c80e2e" : "fence_the_pools_961391");

  const auto options = engine::poolSizeOptions(count);
  ordered_json offered = ordered_json::array();
  for (const auto& sizes : options) offered.push_back(jsonObject("sizes", sizes, "label", sizesLabel(sizes)));
  const auto preselected = engine::chosenPoolSizes(count, std::nullopt);
  const auto at = preselected ? std::find(options.begin(), options.end(), *preselected) - options.begin() : 0;

  // std::get throws unless the stage's spec is a PoolRoundSpec, so this form is only for pools
  // stages.
  const auto& spec = std::get<engine::PoolRoundSpec>(stage.spec);
  const bool severalRounds = poolsStages(event) > 1;
  auto button = messageJson(
      "draw_value1_831f85",
      {{"value1", severalRounds ? messageJson("round_value1_c8a753", {{"value1", stage.ordinal}})
                                : messageJson("the_pools_ce5934")}});
  // The field name is "sizes" for the first round and "sizes-2" for ordinal 2. The wheelchair
  // option is offered from 4 fencers upward.
  return jsonObject("count", count, "exempt", std::move(exempt), "legend",
                    messageJson("value1_fencers_value2_d90d06", {{"value1", count}, {"value2", std::move(who)}}),
                    "name", "sizes" + std::string(stage.ordinal == 1 ? "" : "-" + std::to_string(stage.ordinal)),
                    "options", std::move(offered), "preselected", static_cast<int>(at), "wheelchair",
                    jsonObject("offered", count >= 4, "ticked", spec.wheelchair), "button", std::move(button));
}

// Called only for a drawn stage; null unless the round is marked stale.
ordered_json staleNotice(const engine::DerivedEvent& event, const engine::Stage& stage) {
  if (!stage.drawn->stale) return nullptr;
  if (!afterTableau(event, stage))
    return messageJson("round_value1s_scores_edad4e", {{"value1", stage.ordinal - 1}});
  return messageJson("pools_stale_stage");
}

// Each move's pool is shown one higher than stored, matching the pool numbers from 1 that
// poolRoundJson gives.
ordered_json movedDisclosure(const engine::PoolRound& round) {
  if (round.moves.empty()) return nullptr;
  const int count = static_cast<int>(round.moves.size());
  ordered_json moves = ordered_json::array();
  for (const auto& move : round.moves)
    moves.push_back(messageJson("value1_seed_value2_dcdb98",
                                {{"value1", move.fencer.name}, {"value2", move.fencer.seed}, {"value3", move.to + 1}}));
  return jsonObject("summary", messageJson("value1_value2_moved_bcd21f_plural", {{"value1", count}, {"count", count}}),
                    "text", messageJson("moved_to_keep_434c37", {{"value1", listValue(std::move(moves), ", ")}}));
}

// One line per clash: its pool from 1, how many fencers share the value, the value itself, and
// whether hand moves caused it.
ordered_json clashLines(const engine::PoolRound& round) {
  ordered_json lines = ordered_json::array();
  for (const auto& clash : round.clashes)
    lines.push_back(messageJson(
        "pool_value1_has_a96020",
        {{"value1", clash.pool + 1},
         {"value2", static_cast<int>(clash.ids.size())},
         {"value3", clash.value},
         {"value4", messageJson(clash.byHand ? "because_fencers_were_f40968" : "and_no_move_011b68")}}));
  return lines;
}

// The ranking after the round, once a bout of it is decided or a fencer is out: its heading, how
// far the round is, which bouts it counts, and where the cut that follows it falls (ties at the cut
// all go through, so the line may fall later than the cut's number).
ordered_json rankingBlock(const engine::DerivedEvent& event, const engine::Stage& stage) {
  // Progress reads "every bout" only when there are bouts and all are fenced; otherwise it reads,
  // for example, "12 of 30". The `counts` note applies only to a later stage that does not follow
  // a tableau. The cut line counts who falls below it: 24 ranked with 16 through gives 8.
  const auto& round = *stage.drawn;
  if (round.fenced == 0 && round.out.empty()) return nullptr;
  auto which = poolsStages(event) > 1 ? messageJson("round_value1_c8a753", {{"value1", stage.ordinal}})
                                      : messageJson("the_pools_ce5934");
  auto progress = round.bouts > 0 && round.fenced == round.bouts
                      ? messageJson("every_bout_is_4bd582")
                      : messageJson("value1_of_value2_87ac7f", {{"value1", round.fenced}, {"value2", round.bouts}});
  ordered_json counts = nullptr;
  if (stage.stage > 1 && !afterTableau(event, stage))
    counts = messageJson(std::get<engine::PoolRoundSpec>(stage.spec).alone ? "round_ranking_alone"
                                                                           : "round_ranking_combined");
  ordered_json cut = nullptr;
  if (const auto through = engine::cutWithTies(event.rounds, stage.ordinal, round.ranking))
    cut = jsonObject("through", *through, "line",
                     messageJson("cut_line_eliminated",
                                 {{"count", static_cast<int>(round.ranking.size()) - *through}}));
  return jsonObject("heading", messageJson("ranking_after_value1_ff5216", {{"value1", std::move(which)}}), "progress",
                    std::move(progress), "counts", std::move(counts), "cut", std::move(cut));
}

}  // namespace

// A drawn stage gets empty entrants, so poolsState sees 0, but it returns Drawn before the count
// matters. The three waiting states all read "waiting". `clashes` is an empty array rather than
// null before the draw.
ordered_json poolsScreenJson(const engine::DerivedEvent& event, const facts::FactMap& facts, const engine::Stage& stage) {
  const bool first = stage.stage == 1;
  auto heading = poolsStages(event) > 1 ? messageJson("round_value1_e7071d", {{"value1", stage.ordinal}})
                                        : messageJson("pools_d46fbd");
  const auto entrants = stage.drawn ? engine::StageEntrants{} : shownEntrants(event, stage);
  const auto state = poolsState(stage, static_cast<int>(entrants.order.size()));

  ordered_json exemptNotice = nullptr;
  if (first && stage.drawn && !stage.drawn->exempt.empty())
    exemptNotice = messageJson("exempt_from_the_e3fafb", {{"value1", namesByRank(event, stage.drawn->exempt)}});

  // This checks the removal of this stage's own pools fact, by ordinal, and only while the stage
  // is undrawn.
  const bool bringBack =
      !stage.drawn && removedAfterValue(facts, facts::factKeys::pools(event.event, stage.ordinal));
  return jsonObject(
      "heading", std::move(heading), "state",
      state == PoolsState::Drawn      ? "drawn"
      : state == PoolsState::Drawable ? "drawable"
                                      : "waiting",
      "seeding", first && !stage.drawn ? seedingLine(event, facts) : ordered_json(nullptr), "exempt",
      std::move(exemptNotice), "missing", first ? missingNotice(event, facts) : ordered_json(nullptr), "bringBack",
      bringBack, "waiting", waitingMessage(event, stage, state), "draw",
      state == PoolsState::Drawable ? drawForm(event, stage, entrants) : ordered_json(nullptr), "stale",
      stage.drawn ? staleNotice(event, stage) : ordered_json(nullptr), "moved",
      stage.drawn ? movedDisclosure(*stage.drawn) : ordered_json(nullptr), "clashes",
      stage.drawn ? clashLines(*stage.drawn) : ordered_json::array(), "throwQuestion",
      stage.drawn ? messageJson("this_removes_the_9bcc36_plural",
                                {{"value1", stage.drawn->fenced}, {"count", stage.drawn->fenced}})
                  : ordered_json(nullptr),
      "ranking", stage.drawn ? rankingBlock(event, stage) : ordered_json(nullptr));
}

}  // namespace varnel::views
