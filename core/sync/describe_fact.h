#pragma once
// The wording of a clash question: what the disagreeing devices wrote about, and how each of their
// values reads, as messages the page translates into its own language.

#include <functional>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/engine/fencers/fencer_record.h"
#include "core/facts/fact_map.h"

namespace varnel::sync {

// A message as the views carry it: {"key": catalogue key, "values": {placeholder: value}}, a value
// being a text, a number, or itself such a message (a fencer since removed is named by one).
// i18n::Translator::say words it in any language.
using Said = nlohmann::ordered_json;

struct FactDescription {
  Said what;                                        // "the pool bout between {first} and {second}"
  std::function<Said(const nlohmann::json&)> says;  // "{first} {firstHits}–{secondHits} {second}, won by {winner}"
};

// Fencers are named by their display names among the event's fencers as `map` has them, and "a
// fencer since removed" when they are not among them; a value that fails its kind's reader, or
// removes the fact, reads as the kind's fallback ("removed", "no score", "thrown away"...).
//   describeFact(map, event, conflict.key).says(conflict.heads[1]->value)
FactDescription describeFact(const facts::FactMap& map, std::string_view event, std::string_view key);
// The same with the event's fencers (engine::eventFencers) already read.
FactDescription describeFact(std::string_view key, std::span<const engine::EventFencer> fencers);

}  // namespace varnel::sync
