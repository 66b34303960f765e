#include "core/facts/fact_log.h"

#include <algorithm>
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
  if (entries_.size() >= std::numeric_limits<std::uint32_t>::max()) {
    throw std::length_error("A fact log holds at most 2^32 - 1 versions");
  }
  const auto place = static_cast<std::uint32_t>(entries_.size());
  const auto& stored = entries_.push_back(std::move(entry));
  ids_.emplace(stored.id, place);
  if (deviceOf(stored.id) == device_) {
    if (const auto sequence = sequenceOf(stored.id)) counter_ = std::max(counter_, *sequence);
  }

  const auto [found, isNewKey] = keyIndex_.try_emplace(stored.key, static_cast<std::uint32_t>(keys_.size()));
  if (isNewKey) keys_.push_back({stored.key, std::hash<std::string_view>{}(stored.key), {}});
  const auto keySlot = found->second;
  auto& heads = keys_[keySlot].heads;

  const bool alreadyReplaced = !isNewKey && replaced_.contains({keySlot, stored.id});
  for (const auto& id : stored.replaces) {
    if (id == stored.id) continue;
    replaced_.insert({keySlot, id});
    const auto head = std::find_if(heads.begin(), heads.end(),
                                   [&](std::uint32_t headPlace) { return entries_[headPlace].id == id; });
    if (head != heads.end()) {
      heads.erase(head);
      --headCount_;
    }
  }
  if (alreadyReplaced) return;
  const auto position = std::lower_bound(heads.begin(), heads.end(), stored.id,
                                         [&](std::uint32_t headPlace, const std::string& id) {
                                           return entries_[headPlace].id < id;
                                         });
  heads.insert(position, place);
  ++headCount_;
}

std::vector<LogEntry> FactLog::merge(std::span<const LogEntry> list) {
  ids_.reserve(ids_.size() + list.size());
  std::vector<LogEntry> added;
  for (const auto& entry : list) {
    if (ids_.contains(entry.id)) continue;
    add(entry);
    added.push_back(entry);
  }
  return added;
}

std::vector<LogEntry> FactLog::merge(std::vector<LogEntry>&& list) {
  ids_.reserve(ids_.size() + list.size());
  std::vector<LogEntry> added;
  for (auto& entry : list) {
    if (ids_.contains(entry.id)) continue;
    add(std::move(entry));
    added.push_back(entries_.back());
  }
  return added;
}

const LogEntry* FactLog::find(std::string_view id) const {
  const auto found = ids_.find(id);
  return found == ids_.end() ? nullptr : &entries_[found->second];
}

const nlohmann::json* FactLog::currentValue(std::string_view key) const {
  const auto found = keyIndex_.find(key);
  if (found == keyIndex_.end() || keys_[found->second].heads.empty()) return nullptr;
  return &entries_[keys_[found->second].heads.front()].value;
}

std::vector<std::string> FactLog::headIds(std::string_view key) const {
  std::vector<std::string> ids;
  const auto found = keyIndex_.find(key);
  if (found == keyIndex_.end()) return ids;
  for (const auto place : keys_[found->second].heads) ids.push_back(entries_[place].id);
  return ids;
}

LogEntry FactLog::write(std::string key, nlohmann::json value, std::string at) {
  // The counter is never below a merged sequence of this device, so the id is new.
  ++counter_;
  char sequence[24];
  std::snprintf(sequence, sizeof sequence, "%06llu", static_cast<unsigned long long>(counter_));

  LogEntry entry{device_ + "/" + sequence, std::move(key), std::move(value), {}, std::move(at)};
  entry.replaces = headIds(entry.key);
  add(entry);
  return entry;
}

FactMap FactLog::read() const {
  constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();

  // Keys go in the order in which their first head appears in the log: mark each key at the
  // place of its earliest head, then walk the places once, without sorting the keys.
  std::vector<std::uint32_t> keyStartingAt(entries_.size(), none);
  for (std::uint32_t slot = 0; slot < keys_.size(); ++slot) {
    const auto& heads = keys_[slot].heads;
    if (!heads.empty()) keyStartingAt[*std::min_element(heads.begin(), heads.end())] = slot;
  }

  FactMap map;
  map.storage_.reserve(headCount_);
  map.keys_.reserve(keys_.size());
  map.hashes_.reserve(keys_.size());
  for (std::size_t place = 0; place < keyStartingAt.size(); ++place) {
    const auto slot = keyStartingAt[place];
    if (slot == none) continue;
    const auto& state = keys_[slot];
    const auto begin = map.storage_.size();
    for (const auto head : state.heads) map.storage_.push_back(&entries_[head]);
    map.keys_.push_back({state.key, std::span<const LogEntry* const>(map.storage_.data() + begin, state.heads.size())});
    map.hashes_.push_back(state.hash);
  }
  map.index();
  return map;
}

}  // namespace varnel::facts
