#pragma once
// Reading facts: the current value of a key through its kind's reader, and the conflicts of an
// event. The engine and the pages read facts only through these.

#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/facts/fact_keys.h"
#include "core/facts/fact_map.h"

namespace varnel::facts {

// The current value of a fact key, read by its kind's reader; nothing when the key is absent,
// removed (null), not a fact key, or its value fails the reader.
std::optional<nlohmann::json> readFact(const FactMap& map, std::string_view key);

//   readFact(map, FactKind::Present, event, fencer)
template <class... Parts>
std::optional<nlohmann::json> readFact(const FactMap& map, FactKind kind, std::string_view event,
                                       const Parts&... parts) {
  return readFact(map, factKey(kind, event, parts...));
}

// A value read for a key, as for one of the competing values of a conflict: JSON null for null;
// the value through the reader of the key's kind; nothing when the key is not a fact key or the
// value fails the reader.
std::optional<nlohmann::json> readFactValue(std::string_view key, const nlohmann::json& value);

// Every key of the event with more than one head, in map order.
std::vector<KeyHeads> conflictsOf(const FactMap& map, std::string_view event);

}  // namespace varnel::facts
