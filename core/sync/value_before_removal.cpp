#include "core/sync/value_before_removal.h"

#include <algorithm>

namespace varnel::sync {

nlohmann::json valueBeforeRemoval(const facts::FactLog& log, const facts::FactMap& map, std::string_view key) {
  const auto heads = map.heads(key);
  if (heads.empty() || !heads.front()->value->is_null()) return nullptr;
  const auto& replaces = heads.front()->replaces;
  for (const auto& entry : log.entries()) {
    if (entry.key == key && std::find(replaces.begin(), replaces.end(), entry.id) != replaces.end()) {
      return entry.value;
    }
  }
  return nullptr;
}

}  // namespace varnel::sync
