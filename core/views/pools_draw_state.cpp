/*
 * Decides, for a pools stage, which fencers its draw takes and what state the stage is in. It also
 * reads the first draw's stored fact to find drawn fencers whose records are gone. poolsStageById
 * finds the stage. poolsEntrants filters the present fencers and passes them to
 * engine::stageEntrants. shownEntrants skips that work for the first stage. poolsState checks its
 * conditions in a fixed order.
 */
#include "core/views/pools_draw_state.h"

#include <algorithm>
#include <unordered_set>

#include "core/facts/fact_keys.h"
#include "core/facts/read_fact.h"

namespace varnel::views {

// Only Pools-kind stages can match. The first stage whose id matches is returned; null when none
// does.
const engine::Stage* poolsStageById(const engine::DerivedEvent& event, std::string_view id) {
  for (const auto& stage : event.stages)
    if (stage.kind == engine::StageKind::Pools && engine::stageId(stage) == id) return &stage;
  return nullptr;
}

engine::StageEntrants poolsEntrants(const engine::DerivedEvent& event, const engine::Stage& stage,
                                    const engine::RandomSource& random) {
  std::vector<engine::EventFencer> present;
  for (const auto& fencer : event.fencers)
    if (fencer.present) present.push_back(fencer);
  const std::vector<std::string> noSource;
  // With no source the engine receives an empty order. `noSource` outlives the call because it is
  // a local of this function.
  const auto& sourceOrder = event.source ? event.source->source.order : noSource;
  return engine::stageEntrants(stage, present, event.exemptNow, random, sourceOrder);
}

engine::StageEntrants shownEntrants(const engine::DerivedEvent& event, const engine::Stage& stage) {
  // Later stages run the full computation with a random source that always returns 0.0, so tied
  // fencers stay in their ranked order. The first stage takes its present, non-exempt fencers in
  // entry order, unsorted, and every one of them goes through.
  if (stage.stage > 1) return poolsEntrants(event, stage, [] { return 0.0; });
  engine::StageEntrants entrants;
  const std::unordered_set<std::string_view> exempt(event.exemptNow.begin(), event.exemptNow.end());
  for (const auto& fencer : event.fencers)
    if (fencer.present && !exempt.contains(fencer.id)) entrants.order.push_back(fencer.id);
  entrants.throughCount = static_cast<int>(entrants.order.size());
  entrants.exempt = event.exemptNow;
  return entrants;
}

// The order of these checks matters. A drawn stage is Drawn whatever its count. Only after that
// are the stage before and the count checked. For example, 2 fencers in an undrawn first stage
// give TooFew.
PoolsState poolsState(const engine::Stage& stage, int drawnCount) {
  if (stage.drawn) return PoolsState::Drawn;
  if (stage.stage > 1 && !stage.before) return PoolsState::WaitingForStage;
  if (stage.before && !stage.before->complete) return PoolsState::WaitingForBouts;
  if (drawnCount < fewestToDraw) return PoolsState::TooFew;
  return PoolsState::Drawable;
}

// Returns empty when the stage-1 pools fact is missing, is not an object, or has no `order` array.
// Non-string entries are skipped, and the ids keep the draw's order.
std::vector<std::string> missingFromFirstDraw(const engine::DerivedEvent& event, const facts::FactMap& facts) {
  std::vector<std::string> missing;
  const auto draw = facts::readFact(facts, facts::factKeys::pools(event.event, 1));
  if (!draw || !draw->is_object()) return missing;
  const auto order = draw->find("order");
  if (order == draw->end() || !order->is_array()) return missing;
  std::unordered_set<std::string_view> entered;
  for (const auto& fencer : event.fencers) entered.insert(fencer.id);
  for (const auto& id : *order)
    if (id.is_string() && !entered.contains(id.get_ref<const std::string&>())) missing.push_back(id.get<std::string>());
  return missing;
}

// True only when the key's first head holds a null value and replaces at least one earlier
// version.
bool removedAfterValue(const facts::FactMap& facts, std::string_view key) {
  const auto heads = facts.heads(key);
  return !heads.empty() && heads.front()->value->is_null() && !heads.front()->replaces.empty();
}

}  // namespace varnel::views
