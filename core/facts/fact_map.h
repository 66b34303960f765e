#pragma once
// The current versions (heads) of every fact key of a log.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/facts/log_entry.h"

namespace varnel::facts {

class FactLog;

// One key with its heads: the entries of the key that no other entry of the same key replaces,
// sorted by id. Two or more heads are a conflict; the first head's value is the current value.
struct KeyHeads {
  std::string_view key;
  std::span<const LogEntry* const> heads;

  bool inConflict() const { return heads.size() > 1; }
  const LogEntry& first() const { return *heads.front(); }
};

// Built by FactLog::read(). It borrows the log's entries: keep the log alive while the map is
// used. Later writes and merges never move entries already in the log, so a map taken before a
// write stays valid (it just does not show the newer versions). Move-only, because its key list
// points into its own storage.
class FactMap {
 public:
  FactMap() = default;
  FactMap(FactMap&&) noexcept = default;
  FactMap& operator=(FactMap&&) noexcept = default;
  FactMap(const FactMap&) = delete;
  FactMap& operator=(const FactMap&) = delete;
  ~FactMap() = default;

  // Keys in the order in which their first head was met walking the log.
  std::span<const KeyHeads> keys() const { return keys_; }
  auto begin() const { return keys_.begin(); }
  auto end() const { return keys_.end(); }
  std::size_t size() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }

  // The heads of a key, sorted by id; empty when the key is absent.
  std::span<const LogEntry* const> heads(std::string_view key) const;
  bool contains(std::string_view key) const { return !heads(key).empty(); }

  // The value of the key's first head, or nullptr when the key is absent. A removed fact gives a
  // pointer to JSON null, which readers treat as absent.
  const nlohmann::json* current(std::string_view key) const;

  // The keys that start with `prefix` (such as "event/{event}/fencer/"), in map order.
  std::vector<const KeyHeads*> withPrefix(std::string_view prefix) const;

 private:
  friend class FactLog;

  // Builds the lookup table once keys_ is complete.
  void index();

  std::vector<const LogEntry*> storage_;  // every key's heads, one run per key, in key order
  std::vector<KeyHeads> keys_;
  std::vector<std::size_t> hashes_;  // std::hash of each key, as the log computed it on arrival
  // Open addressing over keys_: place + 1 per slot, 0 for an empty slot. One allocation instead
  // of a node per key, since a map is built after every write.
  std::vector<std::uint32_t> table_;
};

}  // namespace varnel::facts
