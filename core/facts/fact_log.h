#pragma once
// A competition's log: every version of every fact, from this device and the others.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/facts/fact_map.h"
#include "core/facts/head_list.h"
#include "core/facts/log_entries.h"
#include "core/facts/log_entry.h"

namespace varnel::facts {

class FactLog {
 public:
  // `device` is this opening's device id, such as "local.1a2b3c4d".
  explicit FactLog(std::string device);

  FactLog(const FactLog& other);
  FactLog& operator=(const FactLog& other);
  FactLog(FactLog&&) noexcept = default;
  FactLog& operator=(FactLog&&) noexcept = default;
  ~FactLog() = default;

  const std::string& device() const { return device_; }

  // In arrival order. Entries never move once added, so references to them stay valid.
  const LogEntries& entries() const { return entries_; }
  bool contains(std::string_view id) const { return placeOf(id, hashOf(id)) != FactMap::none; }

  // The entry with this id, or nullptr.
  const LogEntry* find(std::string_view id) const;

  // The highest sequence number of this device seen so far; the next write uses one more.
  std::uint64_t counter() const { return counter_; }

  // Adds the entries whose id the log does not hold yet, in list order, and returns exactly
  // those (the caller stores them). Merging the same entries again adds nothing.
  std::vector<LogEntry> merge(std::span<const LogEntry> list);
  // The same, taking the entries over instead of copying them in.
  std::vector<LogEntry> merge(std::vector<LogEntry>&& list);

  // Appends a new version of `key` that replaces every current head of the key, so writing a
  // key in conflict settles it. `at` is the time of writing (the core has no clock).
  //   log.write("event/E/present/f1", true, "2025-03-01T09:30:00.000Z")
  LogEntry write(std::string key, nlohmann::json value, std::string at);

  // The ids of the key's current heads, sorted.
  std::vector<std::string> headIds(std::string_view key) const;

  // The value of the key's first head, as read() would give it, without building a map:
  // nullptr when the key is absent, JSON null when it was removed.
  const nlohmann::json* currentValue(std::string_view key) const;

  // A snapshot of the heads of every key, which later writes and merges leave as it is.
  FactMap read() const;

  // The heads of every key as they stand now, kept up to date as entries arrive: reading it costs
  // nothing. What it hands out holds until the next write or merge.
  const FactMap& map() const { return map_; }

  // Adds entries read back from this log's own storage, without handing copies back: opening a
  // store. Entries whose id the log holds already are skipped, as in merge.
  void load(std::vector<LogEntry>&& list);
  void load(LogEntry&& entry);

  // The log's own copy of a key it holds: an entry made with it shares the text.
  std::optional<SharedText> heldKey(std::string_view key) const;
  // The same, or a new copy when the log does not hold the key.
  SharedText sharedKey(std::string_view key) const;

 private:
  friend class FactLogLoader;

  static std::size_t hashOf(std::string_view text) { return std::hash<std::string_view>{}(text); }
  // A key's hash and its slot in map_ (FactMap::none for a key the log does not hold).
  struct KeyPlace {
    std::size_t hash;
    std::uint32_t slot;
  };
  KeyPlace findKey(std::string_view key) const;
  void load(LogEntry&& entry, KeyPlace key);

  void add(LogEntry entry);
  void add(LogEntry entry, KeyPlace key, std::size_t idHash);
  // The place in entries_ of the entry with this id (whose hash is `hash`), or FactMap::none.
  std::uint32_t placeOf(std::string_view id, std::size_t hash) const;
  void indexId(std::uint32_t place, std::size_t hash);
  // Makes room in the id table for `count` entries in all.
  void reserveIds(std::size_t count);
  // Whether an entry of the key in slot `keySlot` names `id` in `replaces`.
  bool isNamed(std::uint32_t keySlot, std::string_view id, std::size_t hash) const;
  void indexNamed(std::uint32_t place, std::string_view id);
  // Makes room in the named table for `count` names in all, indexing those of the held entries.
  void reserveNamed(std::size_t count);
  // The next id of this device that no held entry has or names.
  std::string nextId();

  std::string device_;
  LogEntries entries_;
  std::uint64_t counter_ = 0;
  // Open addressing over entries_ by id: place + 1 per slot with a part of the id's hash beside
  // it, 0 for an empty slot. Eight bytes a slot instead of a node with a copy of the view.
  std::vector<std::uint64_t> idTable_;
  // Each key's text, by its slot in map_: what later versions of the key share.
  std::vector<SharedText> keys_;
  // Each key's heads, by the key's slot in map_. A deque, so each list stays where it is as more
  // keys come and map_ can view it.
  std::deque<HeadList> heads_;
  // Open addressing by an id named in `replaces`: place + 1 of the naming entry per slot, 0 for an
  // empty slot; an entry naming several ids holds several slots. What answers whether a version
  // that arrives late is replaced already, at a few bytes a name instead of a node.
  std::vector<std::uint32_t> namedTable_;
  std::size_t namedCount_ = 0;
  // Ids of this device that held entries name in `replaces`: write never mints one of them.
  std::unordered_set<std::string_view> namedOwnIds_;
  std::size_t headCount_ = 0;
  FactMap map_;
};

// The device id of an entry id: the text before its first "/".
std::string_view deviceOf(std::string_view id);

// The sequence number of an entry id: the decimal number after its first "/", or nothing.
std::optional<std::uint64_t> sequenceOf(std::string_view id);

}  // namespace varnel::facts
