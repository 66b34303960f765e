#pragma once
// The wording of a clash question: what the disagreeing devices wrote about, and how each of their
// values reads. The texts are fixed English, put into the translated question whatever the page's
// language.

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/engine/fencers/fencer_record.h"
#include "core/facts/fact_map.h"

namespace varnel::sync {

struct FactDescription {
  std::string what;                                           // "the pool bout between A and B"
  std::function<std::string(const nlohmann::json&)> says;    // "A 5–3 B, won by A"
};

// Fencers are named by their display names among the event's fencers as `map` has them, and "a
// fencer since removed" when they are not among them; a value that fails its kind's reader, or
// removes the fact, reads as the kind's fallback ("removed", "no score", "thrown away"...).
//   describeFact(map, event, conflict.key).says(conflict.heads[1]->value)
FactDescription describeFact(const facts::FactMap& map, std::string_view event, std::string_view key);
// The same with the event's fencers (engine::eventFencers) already read.
FactDescription describeFact(std::string_view key, std::span<const engine::EventFencer> fencers);

}  // namespace varnel::sync
