#include "core/facts/fact_log.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <limits>

namespace varnel::facts {

std::string_view deviceOf(std::string_view id) { return id.substr(0, id.find('/')); }

std::optional<std::uint64_t> sequenceOf(std::string_view id) {
  const auto slash = id.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const auto digits = id.substr(slash + 1);
  if (digits.empty()) return std::nullopt;
  std::uint64_t sequence = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), sequence);
  if (error != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
  return sequence;
}

FactLog::FactLog(std::string device) : device_(std::move(device)) {}

FactLog::FactLog(const FactLog& other) : device_(other.device_), counter_(other.counter_) {
  // The indexes view the entries' own texts, so a copy indexes its own entries afresh.
  for (const auto& entry : other.entries_) add(entry);
}

FactLog& FactLog::operator=(const FactLog& other) {
  if (this != &other) *this = FactLog(other);
  return *this;
}

// Heads are kept up to date as entries arrive, in any order: a new entry drops the heads it
// names, and is itself a head unless an entry already held names it. An entry naming its own id
// replaces nothing: only another version can supersede it.
void FactLog::add(LogEntry entry) {
  const auto key = findKey(entry.key);
  const auto idHash = hashOf(entry.id);
  add(std::move(entry), key, idHash);
}

// Each text is hashed once however many tables look it up: the key's hash and slot, and the id's
// hash, come in with the entry.
void FactLog::add(LogEntry entry, KeyPlace key, std::size_t idHash) {
  if (entries_.size() >= std::numeric_limits<std::uint32_t>::max() - 1) {
    throw std::length_error("A fact log holds at most 2^32 - 2 versions");
  }
  const auto hash = key.hash;
  auto keySlot = key.slot;
  const bool isNewKey = keySlot == FactMap::none;
  if (!isNewKey && !entry.key.sharesWith(keys_[keySlot])) entry.key = keys_[keySlot];

  reserveNamed(namedCount_ + entry.replaces.size());
  const auto place = static_cast<std::uint32_t>(entries_.size());
  const auto& stored = entries_.push_back(std::move(entry));
  indexId(place, idHash);
  if (deviceOf(stored.id) == device_) {
    if (const auto sequence = sequenceOf(stored.id)) counter_ = std::max(counter_, *sequence);
  }
  if (isNewKey) {
    keySlot = map_.addKey(stored.key, hash);
    heads_.emplace_back();
    keys_.push_back(stored.key);
  }
  auto& heads = heads_[keySlot];

  const bool alreadyReplaced = !isNewKey && isNamed(keySlot, stored.id, idHash);
  bool changed = false;
  bool removedHead = false;
  for (const auto& id : stored.replaces) {
    if (id == stored.id) continue;
    if (deviceOf(id) == device_) namedOwnIds_.insert(id);
    indexNamed(place, id);
    if (heads.erase(id)) {
      --headCount_;
      changed = true;
      removedHead = true;
    }
  }
  if (!alreadyReplaced) {
    heads.insert(&stored);
    ++headCount_;
    changed = true;
  }
  if (!changed) return;
  // Only a head that went can move the key's first place later; otherwise the new entry, the
  // latest of all, leaves it where it was.
  std::uint32_t firstPlace = FactMap::none;
  if (!removedHead) {
    firstPlace = std::min(map_.firstPlaces_[keySlot], alreadyReplaced ? FactMap::none : place);
  } else {
    for (const auto* head : heads.span()) firstPlace = std::min(firstPlace, placeOf(head->id, hashOf(head->id)));
  }
  map_.setHeads(keySlot, heads.span(), firstPlace);
}

FactLog::KeyPlace FactLog::findKey(std::string_view key) const {
  const auto hash = hashOf(key);
  return {hash, map_.slotOf(key, hash)};
}

namespace {

// An id slot holds the entry's place + 1 in its low half and the high half of the id's hash above
// it, so a search compares texts only for an id that very likely matches: each comparison reads
// an entry and its id elsewhere in memory.
constexpr std::uint64_t placeBits = 0xFFFFFFFF;

std::uint64_t tagOf(std::size_t hash) { return static_cast<std::uint64_t>(hash) & ~placeBits; }
std::uint64_t idSlot(std::uint32_t place, std::size_t hash) { return tagOf(hash) | (place + std::uint64_t{1}); }
std::uint32_t placeIn(std::uint64_t slot) { return static_cast<std::uint32_t>((slot & placeBits) - 1); }

}  // namespace

std::uint32_t FactLog::placeOf(std::string_view id, std::size_t hash) const {
  if (idTable_.empty()) return FactMap::none;
  const auto mask = idTable_.size() - 1;
  const auto tag = tagOf(hash);
  for (auto slot = hash & mask; idTable_[slot] != 0; slot = (slot + 1) & mask) {
    const auto held = idTable_[slot];
    if ((held & ~placeBits) == tag && entries_[placeIn(held)].id == id) return placeIn(held);
  }
  return FactMap::none;
}

void FactLog::indexId(std::uint32_t place, std::size_t hash) {
  if (idTable_.size() < (static_cast<std::size_t>(place) + 1) * 2) {
    reserveIds(static_cast<std::size_t>(place) + 1);  // indexes every held entry, this one too
    return;
  }
  const auto mask = idTable_.size() - 1;
  auto slot = hash & mask;
  while (idTable_[slot] != 0) slot = (slot + 1) & mask;
  idTable_[slot] = idSlot(place, hash);
}

void FactLog::reserveIds(std::size_t count) {
  // Kept at most half full, so a search ends soon; grown by doubling, so indexing stays linear.
  const auto wanted = std::bit_ceil(std::max<std::size_t>(count * 2, 16));
  if (idTable_.size() >= wanted) return;
  idTable_.assign(wanted, 0);
  const auto mask = wanted - 1;
  for (std::uint32_t place = 0; place < entries_.size(); ++place) {
    const auto hash = hashOf(entries_[place].id);
    if (placeOf(entries_[place].id, hash) != FactMap::none) continue;  // a second entry of the same id
    auto slot = hash & mask;
    while (idTable_[slot] != 0) slot = (slot + 1) & mask;
    idTable_[slot] = idSlot(place, hash);
  }
}

bool FactLog::isNamed(std::uint32_t keySlot, std::string_view id, std::size_t hash) const {
  if (namedTable_.empty()) return false;
  const auto mask = namedTable_.size() - 1;
  for (auto slot = hash & mask; namedTable_[slot] != 0; slot = (slot + 1) & mask) {
    const auto& naming = entries_[namedTable_[slot] - 1];
    // Keys are held once, so the same key is the same text; an entry naming itself replaces nothing.
    if (!naming.key.sharesWith(keys_[keySlot]) || naming.id == id) continue;
    if (std::find(naming.replaces.begin(), naming.replaces.end(), id) != naming.replaces.end()) return true;
  }
  return false;
}

void FactLog::indexNamed(std::uint32_t place, std::string_view id) {
  const auto mask = namedTable_.size() - 1;
  auto slot = std::hash<std::string_view>{}(id) & mask;
  while (namedTable_[slot] != 0) slot = (slot + 1) & mask;
  namedTable_[slot] = place + 1;
  ++namedCount_;
}

void FactLog::reserveNamed(std::size_t count) {
  // As the id table: at most half full, grown by doubling.
  if (namedTable_.size() >= count * 2 && !namedTable_.empty()) return;
  namedTable_.assign(std::bit_ceil(std::max<std::size_t>(count * 2, 16)), 0);
  namedCount_ = 0;
  for (std::uint32_t place = 0; place < entries_.size(); ++place) {
    for (const auto& id : entries_[place].replaces) {
      if (id != entries_[place].id) indexNamed(place, id);
    }
  }
}

std::optional<SharedText> FactLog::heldKey(std::string_view key) const {
  const auto slot = findKey(key).slot;
  if (slot == FactMap::none) return std::nullopt;
  return keys_[slot];
}

SharedText FactLog::sharedKey(std::string_view key) const {
  auto held = heldKey(key);
  return held ? std::move(*held) : SharedText(key);
}

void FactLog::load(std::vector<LogEntry>&& list) {
  reserveIds(entries_.size() + list.size());
  for (auto& entry : list) load(std::move(entry));
}

void FactLog::load(LogEntry&& entry) {
  const auto key = findKey(entry.key);
  load(std::move(entry), key);
}

void FactLog::load(LogEntry&& entry, KeyPlace key) {
  const auto idHash = hashOf(entry.id);
  if (placeOf(entry.id, idHash) == FactMap::none) add(std::move(entry), key, idHash);
}

std::vector<LogEntry> FactLog::merge(std::span<const LogEntry> list) {
  reserveIds(entries_.size() + list.size());
  std::vector<LogEntry> added;
  for (const auto& entry : list) {
    const auto idHash = hashOf(entry.id);
    if (placeOf(entry.id, idHash) != FactMap::none) continue;
    add(entry, findKey(entry.key), idHash);
    added.push_back(entry);
  }
  return added;
}

std::vector<LogEntry> FactLog::merge(std::vector<LogEntry>&& list) {
  reserveIds(entries_.size() + list.size());
  std::vector<LogEntry> added;
  for (auto& entry : list) {
    const auto idHash = hashOf(entry.id);
    if (placeOf(entry.id, idHash) != FactMap::none) continue;
    const auto key = findKey(entry.key);
    add(std::move(entry), key, idHash);
    added.push_back(entries_.back());
  }
  return added;
}

const LogEntry* FactLog::find(std::string_view id) const {
  const auto place = placeOf(id, hashOf(id));
  return place == FactMap::none ? nullptr : &entries_[place];
}

const nlohmann::json* FactLog::currentValue(std::string_view key) const { return map_.current(key); }

std::vector<std::string> FactLog::headIds(std::string_view key) const {
  std::vector<std::string> ids;
  for (const auto* head : map_.heads(key)) ids.push_back(head->id);
  return ids;
}

std::string FactLog::nextId() {
  // The counter is never below a held sequence of this device; an id that some held version
  // already names in `replaces` is passed over too, or the new version and that one would replace
  // each other and leave the key without a current value.
  for (;;) {
    ++counter_;
    char sequence[24];
    std::snprintf(sequence, sizeof sequence, "%06llu", static_cast<unsigned long long>(counter_));
    auto id = device_ + "/" + sequence;
    if (!contains(id) && !namedOwnIds_.contains(id)) return id;
  }
}

LogEntry FactLog::write(std::string key, nlohmann::json value, std::string at) {
  LogEntry entry{nextId(), sharedKey(key), std::move(value), {}, at};
  entry.replaces = headIds(entry.key);
  add(entry);
  return entry;
}

FactMap FactLog::read() const {
  const auto keys = map_.keys();
  FactMap map;
  map.storage_.reserve(headCount_);
  map.slots_.reserve(keys.size());
  map.hashes_.reserve(keys.size());
  for (const auto& key : keys) {
    const auto begin = map.storage_.size();
    map.storage_.insert(map.storage_.end(), key.heads.begin(), key.heads.end());
    map.slots_.push_back({key.key, std::span<const LogEntry* const>(map.storage_.data() + begin, key.heads.size())});
    map.hashes_.push_back(std::hash<std::string_view>{}(key.key));
  }
  map.withHeads_ = map.slots_.size();
  map.index();
  return map;
}

}  // namespace varnel::facts
