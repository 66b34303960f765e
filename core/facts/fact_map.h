#pragma once
// The current versions (heads) of every fact key of a log.

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/facts/log_entry.h"

namespace varnel::facts {

class FactLog;
class FactLogLoader;

// One key with its heads: the entries of the key that no other entry of the same key replaces,
// sorted by id. Two or more heads are a conflict; the first head's value is the current value.
struct KeyHeads {
  std::string_view key;
  std::span<const LogEntry* const> heads;

  bool inConflict() const { return heads.size() > 1; }
  const LogEntry& first() const { return *heads.front(); }
};

// Either a snapshot built by FactLog::read(), or the log's own live map (FactLog::map()), which
// follows every write and merge as it happens. Both borrow the log's entries: keep the log alive
// while the map is used. A snapshot taken before a write stays valid (it just does not show the
// newer versions); what the live map hands out (spans, KeyHeads pointers) holds until the log's
// next write or merge. Move-only, because its key list points into its own storage.
class FactMap {
 public:
  FactMap() = default;
  FactMap(FactMap&&) noexcept = default;
  FactMap& operator=(FactMap&&) noexcept = default;
  FactMap(const FactMap&) = delete;
  FactMap& operator=(const FactMap&) = delete;
  ~FactMap() = default;

  // Keys in the order in which their first head was met walking the log.
  std::span<const KeyHeads> keys() const;
  auto begin() const { return keys().begin(); }
  auto end() const { return keys().end(); }
  std::size_t size() const { return withHeads_; }
  bool empty() const { return withHeads_ == 0; }

  // The heads of a key, sorted by id; empty when the key is absent.
  std::span<const LogEntry* const> heads(std::string_view key) const;
  bool contains(std::string_view key) const { return !heads(key).empty(); }

  // The value of the key's first head, or nullptr when the key is absent. A removed fact gives a
  // pointer to JSON null, which readers treat as absent.
  const nlohmann::json* current(std::string_view key) const;

  // The keys that start with `prefix` (such as "event/{event}/fencer/"), in map order. On the live
  // map this costs the prefix's keys, whatever else the log holds.
  std::vector<const KeyHeads*> withPrefix(std::string_view prefix) const;

  // The distinct non-empty segments that follow `prefix` and end at the next "/" in keys with heads
  // (for "event/", the events that have facts), sorted. On the live map this costs a step of the
  // key index per segment, not the keys under each.
  std::vector<std::string> segmentsAfter(std::string_view prefix) const;

 private:
  friend class FactLog;
  friend class FactLogLoader;
  static constexpr std::uint32_t none = 0xFFFFFFFF;

  // The slot of the key, or `none`.
  std::uint32_t slotOf(std::string_view key, std::size_t hash) const;
  // Builds the lookup table once slots_ is complete, or when it has grown too full.
  void index();

  // Live upkeep, called by the log: a key met for the first time gets the next slot; a key's heads
  // changed, and with them the place in the log of its earliest head.
  std::uint32_t addKey(std::string_view key, std::size_t hash);
  void setHeads(std::uint32_t slot, std::span<const LogEntry* const> heads, std::uint32_t firstPlace);
  // While a log is being filled from its storage nobody reads the map, so the two orders (sorted_
  // and ordered_) are left alone, then built once: a sort each, instead of a tree insertion per
  // key and a move of the ordered keys behind every key whose first head moved.
  void deferOrders() { ordersDeferred_ = true; }
  void buildOrders();

  std::vector<const LogEntry*> storage_;  // a snapshot's heads, one run per key, in key order
  // A snapshot: its keys in map order. The live map: every key in order of first arrival, some
  // perhaps without heads (versions that all replace each other).
  std::vector<KeyHeads> slots_;
  std::vector<std::size_t> hashes_;  // std::hash of each slot's key, as the log computed it on arrival
  // Open addressing over slots_: slot + 1 per entry, 0 for an empty entry. One allocation instead
  // of a node per key.
  std::vector<std::uint32_t> table_;
  std::size_t withHeads_ = 0;

  // The live map only.
  bool live_ = false;
  bool ordersDeferred_ = false;
  std::vector<std::uint32_t> firstPlaces_;            // per slot; `none` without heads
  std::map<std::string_view, std::uint32_t> sorted_;  // every key to its slot, for prefixes
  // The keys with heads in map order, mended by setHeads as heads change.
  std::vector<KeyHeads> ordered_;
  std::vector<std::uint32_t> orderedPlaces_;  // each ordered key's first place, ascending
};

}  // namespace varnel::facts
