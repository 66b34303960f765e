#pragma once
// Acts into batches: each organiser action turned into the facts it writes, by the engine's rules,
// from the event derived once before the act. A batch of no pairs means that the act changes
// nothing; a refusal means that it may not be made as the event stands.

#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "core/engine/stages/derived_event.h"
#include "core/event/event_contract.h"
#include "core/facts/fact_map.h"

namespace varnel::event {

struct ActContext {
  const facts::FactMap& facts;
  const engine::DerivedEvent& event;
  // 64 random bits a call: new fencer ids are drawn from it.
  std::function<std::uint64_t()> random;
};

struct ActBatch {
  std::vector<facts::FactPair> pairs;
  bool undoable = true;  // false for an undo, which is never undone itself
};

using ActResult = std::variant<ActBatch, ActRefusal>;

ActResult actBatch(const EventAct& act, const ActContext& context);

// 8 lowercase hexadecimal digits from the random source.
std::string newFencerId(const std::function<std::uint64_t()>& random);

}  // namespace varnel::event
