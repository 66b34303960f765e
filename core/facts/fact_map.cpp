#include "core/facts/fact_map.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <utility>

#include "core/facts/text_sort.h"

namespace varnel::facts {

void FactMap::index() {
  const auto slots = std::bit_ceil(slots_.size() * 2 + 1);
  table_.assign(slots, 0);
  const auto mask = slots - 1;
  for (std::size_t place = 0; place < slots_.size(); ++place) {
    auto slot = hashes_[place] & mask;
    while (table_[slot] != 0) slot = (slot + 1) & mask;
    table_[slot] = static_cast<std::uint32_t>(place + 1);
  }
}

std::uint32_t FactMap::slotOf(std::string_view key, std::size_t hash) const {
  if (table_.empty()) return none;
  const auto mask = table_.size() - 1;
  for (auto slot = hash & mask; table_[slot] != 0; slot = (slot + 1) & mask) {
    if (slots_[table_[slot] - 1].key == key) return table_[slot] - 1;
  }
  return none;
}

std::uint32_t FactMap::addKey(std::string_view key, std::size_t hash) {
  live_ = true;
  const auto slot = static_cast<std::uint32_t>(slots_.size());
  slots_.push_back({key, {}});
  hashes_.push_back(hash);
  firstPlaces_.push_back(none);
  if (!ordersDeferred_) sorted_.emplace(key, slot);
  if (table_.size() < slots_.size() * 2 + 1) {
    index();
  } else {
    const auto mask = table_.size() - 1;
    auto entry = hash & mask;
    while (table_[entry] != 0) entry = (entry + 1) & mask;
    table_[entry] = slot + 1;
  }
  return slot;
}

void FactMap::setHeads(std::uint32_t slot, std::span<const LogEntry* const> heads, std::uint32_t firstPlace) {
  auto& keyHeads = slots_[slot];
  if (keyHeads.heads.empty() && !heads.empty()) ++withHeads_;
  if (!keyHeads.heads.empty() && heads.empty()) --withHeads_;
  keyHeads.heads = heads;
  const auto before = std::exchange(firstPlaces_[slot], firstPlace);
  if (ordersDeferred_) return;
  // The ordered copy is mended where the key stood and where it goes: a rewritten key moves to the
  // end of the log, so this is a search and a move of the keys behind it, never a sort.
  const auto at = [this](std::uint32_t place) {
    return static_cast<std::size_t>(std::lower_bound(orderedPlaces_.begin(), orderedPlaces_.end(), place) -
                                    orderedPlaces_.begin());
  };
  if (before == firstPlace) {
    if (firstPlace != none) ordered_[at(firstPlace)].heads = heads;
    return;
  }
  if (before != none) {
    const auto from = at(before);
    ordered_.erase(ordered_.begin() + static_cast<std::ptrdiff_t>(from));
    orderedPlaces_.erase(orderedPlaces_.begin() + static_cast<std::ptrdiff_t>(from));
  }
  if (firstPlace != none) {
    const auto to = at(firstPlace);
    ordered_.insert(ordered_.begin() + static_cast<std::ptrdiff_t>(to), keyHeads);
    orderedPlaces_.insert(orderedPlaces_.begin() + static_cast<std::ptrdiff_t>(to), firstPlace);
  }
}

void FactMap::buildOrders() {
  ordersDeferred_ = false;
  std::vector<SlotText> byKey;
  byKey.reserve(slots_.size());
  for (std::uint32_t slot = 0; slot < slots_.size(); ++slot) byKey.emplace_back(slots_[slot].key, slot);
  // Keys are distinct, so the text alone orders them.
  sortTexts(byKey);
  sorted_.clear();
  for (const auto& [key, slot] : byKey) sorted_.emplace_hint(sorted_.end(), key, slot);

  std::vector<std::pair<std::uint32_t, std::uint32_t>> byPlace;  // first place, slot
  byPlace.reserve(withHeads_);
  for (std::uint32_t slot = 0; slot < slots_.size(); ++slot) {
    if (firstPlaces_[slot] != none) byPlace.emplace_back(firstPlaces_[slot], slot);
  }
  std::sort(byPlace.begin(), byPlace.end());
  ordered_.clear();
  orderedPlaces_.clear();
  ordered_.reserve(byPlace.size());
  orderedPlaces_.reserve(byPlace.size());
  for (const auto& [place, slot] : byPlace) {
    ordered_.push_back(slots_[slot]);
    orderedPlaces_.push_back(place);
  }
}

std::span<const KeyHeads> FactMap::keys() const {
  if (!live_) return slots_;
  return ordered_;
}

std::span<const LogEntry* const> FactMap::heads(std::string_view key) const {
  const auto slot = slotOf(key, std::hash<std::string_view>{}(key));
  return slot == none ? std::span<const LogEntry* const>() : slots_[slot].heads;
}

const nlohmann::json* FactMap::current(std::string_view key) const {
  const auto found = heads(key);
  return found.empty() ? nullptr : &found.front()->value.get();
}

std::vector<const KeyHeads*> FactMap::withPrefix(std::string_view prefix) const {
  std::vector<const KeyHeads*> found;
  if (!live_) {
    for (const auto& entry : slots_) {
      if (entry.key.starts_with(prefix)) found.push_back(&entry);
    }
    return found;
  }
  std::vector<std::pair<std::uint32_t, std::uint32_t>> order;  // first place, slot
  for (auto key = sorted_.lower_bound(prefix); key != sorted_.end() && key->first.starts_with(prefix); ++key) {
    if (!slots_[key->second].heads.empty()) order.emplace_back(firstPlaces_[key->second], key->second);
  }
  std::sort(order.begin(), order.end());
  found.reserve(order.size());
  for (const auto& [place, slot] : order) found.push_back(&slots_[slot]);
  return found;
}

std::vector<std::string> FactMap::segmentsAfter(std::string_view prefix) const {
  std::vector<std::string> segments;
  auto add = [&](std::string_view key) {
    const auto rest = key.substr(prefix.size());
    const auto end = rest.find('/');
    if (end == std::string_view::npos || end == 0) return;
    const auto segment = rest.substr(0, end);
    if (segments.empty() || segments.back() != segment) segments.emplace_back(segment);
  };
  if (!live_) {
    for (const auto& entry : slots_) {
      if (entry.key.starts_with(prefix)) add(entry.key);
    }
    std::sort(segments.begin(), segments.end());
    segments.erase(std::unique(segments.begin(), segments.end()), segments.end());
    return segments;
  }
  auto key = sorted_.lower_bound(prefix);
  while (key != sorted_.end() && key->first.starts_with(prefix)) {
    const auto rest = key->first.substr(prefix.size());
    const auto end = rest.find('/');
    if (end == std::string_view::npos || end == 0) {
      ++key;
      continue;
    }
    // The keys of one segment sort together; past its first key with heads, skip the rest: "0"
    // is the character after "/".
    std::string past(key->first.substr(0, prefix.size() + end + 1));
    past.back() = '0';
    const auto next = sorted_.lower_bound(past);
    for (; key != next; ++key) {
      if (!slots_[key->second].heads.empty()) {
        add(key->first);
        break;
      }
    }
    key = next;
  }
  std::sort(segments.begin(), segments.end());
  return segments;
}

}  // namespace varnel::facts
