#pragma once
// What a removed fact held before it was removed, so that something thrown away (a discarded
// tableau, say) can be put back.

#include <string_view>

#include <nlohmann/json.hpp>

#include "core/facts/fact_log.h"
#include "core/facts/fact_map.h"

namespace varnel::sync {

// When the key's first head removes the fact (its value is null): the value of the first entry
// of the log, in log order, that this head replaces. Null in every other case, also when the
// replaced version is not in the log (yet).
//   valueBeforeRemoval(log, log.read(), factKeys::tableau(event))
nlohmann::json valueBeforeRemoval(const facts::FactLog& log, const facts::FactMap& map, std::string_view key);

}  // namespace varnel::sync
