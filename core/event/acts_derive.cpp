// Events derived from a stage: the one batch that fills a new event with a stage's fencers, and
// taking them again from that stage once it has changed.

#include <algorithm>
#include <set>

#include "core/event/act_batches.h"
#include "core/event/place_text.h"

namespace varnel::event {

namespace {

namespace keys = facts::factKeys;
using nlohmann::json;

bool knownSlice(std::string_view slice) {
  static const std::set<std::string_view> slices{"all", "advanced", "eliminated", "men", "women", "selected"};
  return slices.contains(slice);
}

// The eliminated of a tableau fenced to the final grow with every bout until it is finished, so
// what was taken from it is kept as the fencers named, not as a group that would move on.
std::string storedSlice(const engine::Stage& stage, const std::string& slice) {
  const bool growing = stage.table && stage.table->to <= 1 && !stage.table->finished;
  return slice == "eliminated" && growing ? "selected" : slice;
}

json sourceValue(const engine::EventSource& source) {
  return {{"event", source.event}, {"stage", source.stage}, {"draw", source.draw}, {"slice", source.slice},
          {"order", source.order}};
}

void addFencers(std::string_view event, const std::vector<engine::SliceFencer>& fencers,
                std::vector<facts::FactPair>& pairs) {
  for (const auto& fencer : fencers) {
    pairs.push_back({keys::fencer(event, fencer.id), fencer.details.toValue()});
    pairs.push_back({keys::present(event, fencer.id), true});
  }
}

}  // namespace

ActResult batchOf(const acts::DeriveCreate& act, const ActContext& context) {
  if (act.into.empty() || act.into == context.event.event || act.into.find('/') != std::string::npos)
    return refuse("the new event is not another event");
  // The service has just created it: anything under it already means the id names another event.
  if (!context.facts.withPrefix("event/" + act.into + "/").empty()) return refuse("that event has entries already");
  if (!knownSlice(act.slice)) return refuse("there is no group called " + act.slice);
  const auto* stage = findStage(context, act.stage);
  if (stage == nullptr) return refuse("there is no stage " + act.stage);

  auto taken = engine::sourceSlice(*stage, act.slice, act.selected);
  if (taken.order.size() < engine::fewestForDerivedEvent) return refuse("an event needs at least two fencers");

  std::vector<facts::FactPair> pairs;
  addFencers(act.into, taken.fencers, pairs);
  pairs.push_back({keys::rounds(act.into), engine::roundsToJson({engine::TableauRoundSpec{}})});
  const engine::EventSource source{.event = context.event.event, .stage = stage->stage, .draw = std::move(taken.draw),
                                   .slice = storedSlice(*stage, act.slice), .order = std::move(taken.order)};
  pairs.push_back({keys::source(act.into), sourceValue(source)});
  // Undoing would leave the new event empty, not gone: its creation is not an organiser's change
  // to this event.
  return ActBatch{.pairs = std::move(pairs), .undoable = false, .told = nullptr};
}

ActResult batchOf(const acts::DeriveRefresh&, const ActContext& context) {
  const auto& event = context.event;
  if (!event.source) return refuse("this event was not created from another event's round");
  const auto& status = *event.source;
  if (!status.parentStage) return refuse("the round this event was created from is gone");
  if (std::any_of(event.stages.begin(), event.stages.end(), [](const engine::Stage& stage) { return stage.isDrawn(); }))
    return refuse("a round of this event is drawn already");
  if (status.currentOrder.size() < engine::fewestForDerivedEvent)
    return refuse("the round this event was created from now gives fewer than two fencers");
  if (!status.stale) return ActBatch{};

  std::vector<facts::FactPair> pairs;
  const std::set<std::string_view> current(status.currentOrder.begin(), status.currentOrder.end());
  for (const auto& id : status.source.order) {
    const bool entered = std::any_of(event.fencers.begin(), event.fencers.end(),
                                     [&](const engine::EventFencer& fencer) { return fencer.id == id; });
    if (!entered || current.contains(id)) continue;
    pairs.push_back({keys::fencer(event.event, id), nullptr});
    pairs.push_back({keys::present(event.event, id), nullptr});
  }
  addFencers(event.event, status.currentFencers, pairs);
  auto source = status.source;
  source.draw = status.currentDraw;
  source.order = status.currentOrder;
  pairs.push_back({keys::source(event.event), sourceValue(source)});
  return ActBatch{std::move(pairs)};
}

}  // namespace varnel::event
