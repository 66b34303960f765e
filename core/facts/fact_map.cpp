#include "core/facts/fact_map.h"

#include <bit>
#include <functional>

namespace varnel::facts {

void FactMap::index() {
  const auto slots = std::bit_ceil(keys_.size() * 2 + 1);
  table_.assign(slots, 0);
  const auto mask = slots - 1;
  for (std::size_t place = 0; place < keys_.size(); ++place) {
    auto slot = hashes_[place] & mask;
    while (table_[slot] != 0) slot = (slot + 1) & mask;
    table_[slot] = static_cast<std::uint32_t>(place + 1);
  }
}

std::span<const LogEntry* const> FactMap::heads(std::string_view key) const {
  if (table_.empty()) return {};
  const auto mask = table_.size() - 1;
  for (auto slot = std::hash<std::string_view>{}(key) & mask; table_[slot] != 0; slot = (slot + 1) & mask) {
    const auto& found = keys_[table_[slot] - 1];
    if (found.key == key) return found.heads;
  }
  return {};
}

const nlohmann::json* FactMap::current(std::string_view key) const {
  const auto found = heads(key);
  return found.empty() ? nullptr : &found.front()->value;
}

std::vector<const KeyHeads*> FactMap::withPrefix(std::string_view prefix) const {
  std::vector<const KeyHeads*> found;
  for (const auto& entry : keys_) {
    if (entry.key.starts_with(prefix)) found.push_back(&entry);
  }
  return found;
}

}  // namespace varnel::facts
