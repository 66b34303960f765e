// Late entries and hand moves of a drawn pools round: each a satellite fact of the draw, applied
// to the pools by the engine when it rebuilds the round.

#include <algorithm>
#include <set>

#include "core/event/act_batches.h"
#include "core/event/place_text.h"
#include "core/views/placement_summary.h"
#include "core/views/stage_tools.h"

namespace varnel::event {

namespace {

namespace keys = facts::factKeys;

// The drawn pools stage the act names, or why the act cannot touch it.
std::variant<const engine::Stage*, ActRefusal> drawnPools(const ActContext& context, std::string_view id) {
  const auto* stage = findStage(context, id);
  if (stage == nullptr || stage->kind != engine::StageKind::Pools) return refuse("there is no such pools round");
  if (!stage->drawn) return refuse("this round is not drawn");
  return stage;
}

// The index of the pool a fencer sits in now, or none.
std::optional<int> poolOf(const engine::PoolRound& round, std::string_view fencer) {
  for (std::size_t index = 0; index < round.pools.size(); ++index) {
    const auto& fencers = round.pools[index].fencers;
    if (std::any_of(fencers.begin(), fencers.end(), [&](const auto& pooled) { return pooled.id == fencer; }))
      return static_cast<int>(index);
  }
  return std::nullopt;
}

int sizeOf(const engine::PoolRound& round, int pool) {
  return static_cast<int>(round.pools[static_cast<std::size_t>(pool)].fencers.size());
}

ActProblem problem(std::string key, nlohmann::ordered_json values = nlohmann::ordered_json::object()) {
  return ActProblem{Message{std::move(key), std::move(values)}};
}

// A fact written earlier that an act takes back: null over it, or nothing when there is none.
ActResult takeBack(const ActContext& context, const std::string& key, std::string_view none) {
  const auto* current = context.facts.current(key);
  if (current == nullptr || current->is_null()) return refuse(none);
  return ActBatch{{{key, nullptr}}};
}

}  // namespace

ActResult batchOf(const acts::LateAdd& act, const ActContext& context) {
  auto found = drawnPools(context, act.stage);
  if (auto* refusal = std::get_if<ActRefusal>(&found)) return *refusal;
  const auto& stage = *std::get<const engine::Stage*>(found);
  if (stage.stage != 1) return refuse("fencers are added late to the first round only");
  const auto summary = views::placementSummary(context.event.stages);
  if (summary.laterDrawnKind) return refuse("a later stage is drawn already; throw it away first");
  const auto& fencers = context.event.fencers;
  const auto fencer = std::find_if(fencers.begin(), fencers.end(), [&](const auto& one) { return one.id == act.fencer; });
  if (fencer == fencers.end()) return refuse("there is no such fencer in this event");
  if (!fencer->present) return refuse("only a fencer who is here can be added");
  if (std::find(summary.drawnIn.begin(), summary.drawnIn.end(), fencer->id) != summary.drawnIn.end())
    return refuse("this fencer is in the draw already");
  const auto& round = *stage.drawn;
  if (act.pool < 1 || act.pool > static_cast<int>(round.pools.size())) return refuse("there is no such pool");
  if (sizeOf(round, act.pool - 1) >= views::fullPool) return refuse("that pool is full");
  return ActBatch{{{keys::late(context.event.event, round.draw, fencer->id), {{"pool", act.pool - 1}}}}};
}

ActResult batchOf(const acts::LateRemove& act, const ActContext& context) {
  auto found = drawnPools(context, act.stage);
  if (auto* refusal = std::get_if<ActRefusal>(&found)) return *refusal;
  const auto& round = *std::get<const engine::Stage*>(found)->drawn;
  return takeBack(context, keys::late(context.event.event, round.draw, act.fencer), "this fencer was not added late");
}

ActResult batchOf(const acts::FencerMove& act, const ActContext& context) {
  auto found = drawnPools(context, act.stage);
  if (auto* refusal = std::get_if<ActRefusal>(&found)) return *refusal;
  const auto& round = *std::get<const engine::Stage*>(found)->drawn;
  const auto reason = placeText(act.why);
  if (!reason) return refuse("a reason holds at most 200 characters");
  if (reason->empty()) return refuse("a move needs a reason");
  const auto from = poolOf(round, act.fencer);
  if (!from) return refuse("this fencer is in no pool of this round");

  std::optional<int> to;
  if (act.swap) {
    to = poolOf(round, *act.swap);
    if (!to) return refuse("the fencer to swap with is in no pool of this round");
  } else if (act.to) {
    if (*act.to < 1 || *act.to > static_cast<int>(round.pools.size())) return refuse("there is no such pool");
    to = *act.to - 1;
  } else {
    return refuse("a move needs a pool or someone to swap with");
  }

  if (*from == *to) return problem("theyre_in_that_e0c180");
  // A swap leaves both pools their size.
  if (!act.swap) {
    if (sizeOf(round, *from) <= views::smallestPool) return problem("pool_value1_would_43a35b", {{"value1", *from + 1}});
    if (sizeOf(round, *to) >= views::fullPool) return problem("pool_value1_is_a4f38c", {{"value1", *to + 1}});
  }
  const auto& event = context.event.event;
  ActBatch batch{{{keys::move(event, round.draw, act.fencer), {{"pool", *to}, {"reason", *reason}}}}};
  if (act.swap) batch.pairs.push_back({keys::move(event, round.draw, *act.swap), {{"pool", *from}, {"reason", *reason}}});
  return batch;
}

ActResult batchOf(const acts::MoveBack& act, const ActContext& context) {
  auto found = drawnPools(context, act.stage);
  if (auto* refusal = std::get_if<ActRefusal>(&found)) return *refusal;
  const auto& round = *std::get<const engine::Stage*>(found)->drawn;
  return takeBack(context, keys::move(context.event.event, round.draw, act.fencer), "this fencer was not moved by hand");
}

}  // namespace varnel::event
