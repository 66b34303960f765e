#include "core/facts/read_fact.h"

#include <string>

#include "core/facts/kind_readers.h"

namespace varnel::facts {

std::optional<nlohmann::json> readFact(const FactMap& map, std::string_view key) {
  const auto* value = map.current(key);
  if (value == nullptr || value->is_null()) return std::nullopt;
  const auto kind = kindOfKey(key);
  if (!kind) return std::nullopt;
  return readKindValue(*kind, *value);
}

std::optional<nlohmann::json> readFactValue(std::string_view key, const nlohmann::json& value) {
  const auto kind = kindOfKey(key);
  if (!kind) return std::nullopt;
  if (value.is_null()) return nlohmann::json(nullptr);
  return readKindValue(*kind, value);
}

std::vector<KeyHeads> conflictsOf(const FactMap& map, std::string_view event) {
  const std::string prefix = "event/" + std::string(event) + "/";
  std::vector<KeyHeads> conflicts;
  for (const auto* key : map.withPrefix(prefix)) {
    if (key->inConflict()) conflicts.push_back(*key);
  }
  return conflicts;
}

}  // namespace varnel::facts
