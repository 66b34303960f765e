// The pools draw: drawing a round, its wheelchair setting before the draw, throwing a draw away
// and bringing it back, and putting back fencers removed from the first draw.

#include <algorithm>
#include <unordered_map>

#include "core/engine/pools/pool_club_draw.h"
#include "core/event/act_batches.h"
#include "core/sync/value_before_removal.h"
#include "core/views/format_editor.h"
#include "core/views/pools_draw_state.h"

namespace varnel::event {

namespace {

namespace keys = facts::factKeys;
using nlohmann::json;

// Ties are drawn by lot from the act's random bits, 53 of them a number in [0, 1).
engine::RandomSource lot(const ActContext& context) {
  // The returned function captures the context by reference and is valid only while it lives.
  // Example: a draw of all 64 bits set keeps the top 53 and gives 1 − 2^-53, the largest value.
  return [&context] { return static_cast<double>(context.random() >> 11) * 0x1.0p-53; };
}

nlohmann::json beforeRemoval(const ActContext& context, const std::string& key) {
  // With no log there is nothing to recover, so the answer is null, the same as nothing ever
  // removed. Callers then refuse or skip.
  if (context.log == nullptr) return nullptr;
  return sync::valueBeforeRemoval(*context.log, context.facts, key);
}

// Only Drawable lets a draw go ahead. The trailing return covers a value outside the listed
// states.
std::optional<ActRefusal> waitingRefusal(views::PoolsState state) {
  switch (state) {
    case views::PoolsState::Drawn: return refuse("that round is drawn already");
    case views::PoolsState::WaitingForStage: return refuse("the stage before it is not drawn yet");
    case views::PoolsState::WaitingForBouts: return refuse("the stage before it still has bouts to fence");
    case views::PoolsState::TooFew: return refuse("pools need at least three fencers");
    case views::PoolsState::Drawable: return std::nullopt;
  }
  return std::nullopt;
}

json drawValue(const std::string& id, const engine::PoolSizes& sizes, const engine::StageEntrants& entrants,
               const engine::DrawResult& made, const engine::Stage& stage) {
  json moves = json::array();
  for (const auto& move : made.moves) moves.push_back({{"id", move.id}, {"from", move.from}, {"to", move.to}});
  json clashes = json::array();
  for (const auto& clash : made.clashes)
    clashes.push_back({{"pool", clash.pool}, {"criterion", clash.criterion}, {"value", clash.value}, {"ids", clash.ids}});
  // order is the entrants' seeding order that the seeds below are taken from.
  json value{{"id", id}, {"sizes", sizes}, {"order", entrants.order}};
  // "after" links this draw to the previous stage's draw, when there is one.
  if (stage.before) value["after"] = stage.before->draw;
  value["made"] = {{"pools", made.pools}, {"moves", std::move(moves)}, {"clashes", std::move(clashes)}};
  value["exempt"] = entrants.exempt;
  // The wheelchair flag is written only when set, so an absent key means off. stage.spec must hold
  // a PoolRoundSpec, or std::get throws.
  if (std::get<engine::PoolRoundSpec>(stage.spec).wheelchair) value["wheelchair"] = true;
  return value;
}

}  // namespace

ActResult batchOf(const acts::PoolsDraw& act, const ActContext& context) {
  const auto* stage = views::poolsStageById(context.event, act.stage);
  if (stage == nullptr) return refuse("there is no such pools round");
  const auto entrants = views::poolsEntrants(context.event, *stage, lot(context));
  // The number of entrants drives both the state check and the pool size options.
  const int count = static_cast<int>(entrants.order.size());
  if (auto refusal = waitingRefusal(views::poolsState(*stage, count))) return *refusal;
  // The requested sizes must equal one of the options exactly.
  const auto options = engine::poolSizeOptions(count);
  if (std::find(options.begin(), options.end(), act.sizes) == options.end())
    return refuse("those pool sizes do not fit the fencers drawn");

  std::unordered_map<std::string_view, const engine::EventFencer*> byId;
  for (const auto& fencer : context.event.fencers) byId.emplace(fencer.id, &fencer);
  std::vector<engine::SeededFencer> seeded;
  for (const auto& id : entrants.order)
    seeded.push_back({*byId.at(id), static_cast<int>(seeded.size()) + 1});
  // Only stage 1 is drawn with Later::No, and every later round uses Later::Yes.
  const auto made = engine::drawClubPools(seeded, act.sizes, stage->stage == 1 ? engine::Later::No : engine::Later::Yes);
  // Every draw gets a fresh random id from the same generator as fencer ids.
  return ActBatch{{{keys::pools(context.event.event, stage->ordinal),
                    drawValue(newFencerId(context.random), act.sizes, entrants, made, *stage)}}};
}

ActResult batchOf(const acts::PoolsWheelchair& act, const ActContext& context) {
  const auto* stage = views::poolsStageById(context.event, act.stage);
  if (stage == nullptr) return refuse("there is no such pools round");
  const auto editor = views::formatEditor(context.event);
  // at is the item's position among all the editor's rounds, not the pools ordinal. That position
  // is what RoundWheelchair is given.
  for (std::size_t at = 0; at < editor.items.size(); ++at) {
    const auto& item = editor.items[at];
    if (item.kind == engine::RoundKind::Pools && item.poolsNumber == stage->ordinal)
      return batchOf(acts::RoundWheelchair{static_cast<int>(at), act.wheelchair}, context);
  }
  // Reached when the stage exists but no editor item is a pools round with its ordinal.
  return refuse("there is no such pools round");
}

ActResult batchOf(const acts::DrawThrow& act, const ActContext& context) {
  const auto* stage = views::poolsStageById(context.event, act.stage);
  if (stage == nullptr) return refuse("there is no such pools round");
  const auto key = keys::pools(context.event.event, stage->ordinal);
  const auto* current = context.facts.current(key);
  // Refused both when the fact was never written and when it already holds null from an earlier
  // throw.
  if (current == nullptr || current->is_null()) return refuse("that round has no draw to throw away");
  // Writing null throws the draw away while keeping it in the log, which is where DrawBringBack
  // recovers it.
  return ActBatch{{{key, nullptr}}};
}

ActResult batchOf(const acts::DrawBringBack& act, const ActContext& context) {
  const auto* stage = views::poolsStageById(context.event, act.stage);
  if (stage == nullptr) return refuse("there is no such pools round");
  const auto key = keys::pools(context.event.event, stage->ordinal);
  auto value = beforeRemoval(context, key);
  // Null covers both no log and no earlier value to recover.
  if (value.is_null()) return refuse("there is no thrown-away draw to bring back");
  return ActBatch{{{key, std::move(value)}}};
}

ActResult batchOf(const acts::FencersPutBack&, const ActContext& context) {
  ActBatch batch;
  for (const auto& id : views::missingFromFirstDraw(context.event, context.facts)) {
    const auto key = keys::fencer(context.event.event, id);
    auto value = beforeRemoval(context, key);
    // Fencers whose earlier value cannot be recovered are skipped silently, and the act is refused
    // only when none can be restored.
    if (!value.is_null()) batch.pairs.push_back({key, std::move(value)});
  }
  if (batch.pairs.empty()) return refuse("nobody removed from the draw can be put back");
  return batch;
}

}  // namespace varnel::event
