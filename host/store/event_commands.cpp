#include "host/store/event_commands.h"

#include <utility>
#include <vector>

#include "core/event/event_acts.h"
#include "core/event/undo_label.h"
#include "core/json/bounded_json.h"
#include "core/views/view_parts.h"

namespace varnel::store {

namespace {

using bridge::Answer;
using bridge::Refusal;

Answer partsAnswer(const engine::DerivedEvent& event, const facts::FactMap& facts, const PartVersions& versions) {
  Answer order = Answer::array();
  Answer parts = Answer::object();
  for (auto& part : views::viewParts(event, facts)) {
    order.push_back(part.name);
    auto version = views::partVersion(part.value);
    const auto held = versions.find(part.name);
    if (held != versions.end() && held->second == version) continue;
    parts[part.name] = Answer{{"version", std::move(version)}, {"value", std::move(part.value)}};
  }
  return Answer{{"order", std::move(order)}, {"parts", std::move(parts)}};
}

}  // namespace

nlohmann::ordered_json idleStatus() {
  return {{"waiting", 0}, {"refused", 0}, {"events", nullptr}, {"problem", nullptr}, {"running", false}};
}

Answer eventViewAnswer(const CompetitionStore& store, std::string_view event, const PartVersions& versions) {
  const auto& facts = store.log().map();
  return partsAnswer(engine::deriveEvent(facts, event), facts, versions);
}

bridge::Outcome eventActOutcome(CompetitionStore& store, std::string_view event, const nlohmann::json& act,
                                const PartVersions& versions, const EventActHooks& hooks) {
  auto parsed = event::parseEventAct(act);
  if (auto* refusal = std::get_if<event::ActRefusal>(&parsed)) return Refusal{refusal->text};

  std::vector<facts::FactPair> pairs;
  bool undoable = false;
  {
    const auto& facts = store.log().map();
    const auto derived = engine::deriveEvent(facts, event);
    auto built = event::actBatch(std::get<event::EventAct>(parsed),
                                 event::ActContext{facts, derived, hooks.random});
    if (auto* refusal = std::get_if<event::ActRefusal>(&built)) return Refusal{refusal->text};
    auto& batch = std::get<event::ActBatch>(built);
    pairs = std::move(batch.pairs);
    undoable = batch.undoable;
  }
  for (const auto& pair : pairs)
    if (!bounded::nestsWithin(pair.value, bounded::maxValueDepth)) return Refusal{std::string(bounded::tooDeepText)};

  Answer undo = nullptr;
  if (!pairs.empty()) {
    auto stored = store.write(pairs);
    if (auto* failure = std::get_if<Failure>(&stored)) return Refusal{failure->text};
    if (hooks.written) hooks.written();
    if (undoable) {
      auto& record = std::get<StoredBatch>(stored).undo;
      undo = event::UndoRecord{record, event::undoLabel(record)}.toJson();
    }
  }
  auto answer = eventViewAnswer(store, event, versions);
  answer["undo"] = std::move(undo);
  answer["status"] = hooks.status ? hooks.status() : idleStatus();
  return answer;
}

}  // namespace varnel::store
