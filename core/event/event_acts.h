#pragma once
// Acts into batches: each organiser action turned into the facts it writes, by the engine's rules,
// from the event derived once before the act. A batch of no pairs means that the act changes
// nothing; a refusal means that it may not be made as the event stands.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/engine/stages/derived_event.h"
#include "core/event/event_contract.h"
#include "core/facts/fact_log.h"
#include "core/facts/fact_map.h"

namespace varnel::event {

struct ActContext {
  const facts::FactMap& facts;
  const engine::DerivedEvent& event;
  // 64 random bits a call: new fencer ids are drawn from it.
  std::function<std::uint64_t()> random;
  // When the act is made, as an ISO timestamp in UTC with milliseconds: card ids start with it.
  std::string now;
  // The signed-in account's name, or empty: a card notes who gave it.
  std::string by;
  // The log behind `facts`, for what a removal replaced (bringing back a thrown-away draw, putting
  // back removed fencers). Without it nothing can be brought back.
  const facts::FactLog* log = nullptr;
};

struct ActBatch {
  std::vector<facts::FactPair> pairs;
  bool undoable = true;  // false for an undo, which is never undone itself
  // What the page tells the organiser about the act beyond the view (an import's names and its
  // doubtful entries, how many values a ranking replaced); null when nothing.
  nlohmann::ordered_json told = nullptr;
  // How the undo button names the batch when its keys alone do not say it (a card noted or taken
  // back, an exclusion that writes a tableau score or a pool status); none: by its keys.
  std::optional<Message> label = std::nullopt;
};

// What was typed makes no change, and why, in a message the page shows where it was typed (an
// unreadable score box, an impossible score, a refused move).
struct ActProblem {
  Message message;
};

// A typed score that is level: nothing is written until the page says who won on priority.
struct ActLevel {
  int hits = 0;
};

using ActResult = std::variant<ActBatch, ActRefusal, ActProblem, ActLevel>;

ActResult actBatch(const EventAct& act, const ActContext& context);

// 8 lowercase hexadecimal digits from the random source.
std::string newFencerId(const std::function<std::uint64_t()>& random);

}  // namespace varnel::event
