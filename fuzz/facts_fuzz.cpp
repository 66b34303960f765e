// Arbitrary bytes as a fact value of every kind, as log entries merged and read, and as a key.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/facts/fact_keys.h"
#include "core/facts/fact_log.h"
#include "core/facts/kind_readers.h"
#include "core/facts/log_entry_json.h"
#include "core/facts/read_fact.h"
#include "core/facts/split_name.h"
#include "core/json/bounded_json.h"

namespace {

using namespace varnel::facts;

void require(bool condition) {
  if (!condition) std::abort();
}

void readAsEveryKind(const nlohmann::json& value) {
  for (const auto kind : allFactKinds) {
    const auto read = readKindValue(kind, value);
    // What a reader gives back passes the same reader unchanged.
    if (read) require(readKindValue(kind, *read) == read);
    const auto key = factKey(kind, "e", "a", "b");
    const auto viaKey = readFactValue(key, value);
    require(value.is_null() ? viaKey == nlohmann::json(nullptr) : viaKey == read);
  }
}

// The heads of a key as the plain definition has them: the entries of the key whose id no other
// entry of the same key lists as replaced, sorted by id.
std::vector<std::string> headsByDefinition(const FactLog& log, std::string_view key) {
  std::set<std::string> replaced;
  for (const auto& entry : log.entries()) {
    if (entry.key != key) continue;
    for (const auto& id : entry.replaces) {
      if (id != entry.id) replaced.insert(id);
    }
  }
  std::vector<std::string> heads;
  for (const auto& entry : log.entries()) {
    if (entry.key == key && !replaced.contains(entry.id)) heads.push_back(entry.id);
  }
  std::sort(heads.begin(), heads.end());
  return heads;
}

void mergeAndRead(const nlohmann::json& json) {
  std::vector<LogEntry> entries;
  if (auto list = logEntriesFromJson(json)) {
    entries = std::move(*list);
  } else if (auto entry = logEntryFromJson(json)) {
    entries.push_back(std::move(*entry));
  } else {
    return;
  }
  FactLog log("d");
  const auto added = log.merge(entries);
  require(log.merge(entries).empty());
  require(added.size() == log.entries().size());
  for (const auto& entry : added) require(logEntryFromJson(logEntryToJson(entry)) == entry);

  const auto map = log.read();
  std::set<std::string_view> keys;
  for (const auto& entry : log.entries()) keys.insert(entry.key);
  std::size_t withHeads = 0;
  for (const auto key : keys) {
    const auto heads = headsByDefinition(log, key);
    require(log.headIds(key) == heads);
    std::vector<std::string> mapped;
    for (const auto* head : map.heads(key)) mapped.push_back(head->id);
    require(mapped == heads);
    withHeads += !heads.empty();
  }
  require(map.size() == withHeads);
  // Keys in the order their first head is met walking the log.
  std::map<std::string_view, std::size_t> placeOf;
  for (std::size_t place = 0; place < log.entries().size(); ++place) placeOf[log.entries()[place].id] = place;
  std::size_t previous = 0;
  for (const auto& key : map) {
    std::size_t first = log.entries().size();
    for (const auto* head : key.heads) first = std::min(first, placeOf.at(head->id));
    require(&key == &*map.begin() || first > previous);
    previous = first;
  }
  for (const auto& key : map) {
    require(!key.heads.empty());
    for (std::size_t i = 0; i < key.heads.size(); ++i) {
      require(key.heads[i]->key == key.key);
      if (i > 0) require(key.heads[i - 1]->id < key.heads[i]->id);
    }
    (void)readFact(map, key.key);
  }
  (void)conflictsOf(map, "e");
  // The log's live map answers as the snapshot does, prefixes included.
  const auto& live = log.map();
  require(live.size() == map.size());
  for (std::size_t place = 0; place < map.size(); ++place) {
    require(live.keys()[place].key == map.keys()[place].key);
    require(std::ranges::equal(live.keys()[place].heads, map.keys()[place].heads));
  }
  for (const auto prefix : {std::string_view("event/"), std::string_view("event/e/"), std::string_view("")}) {
    const auto fromLive = live.withPrefix(prefix);
    const auto fromSnapshot = map.withPrefix(prefix);
    require(fromLive.size() == fromSnapshot.size());
    for (std::size_t place = 0; place < fromLive.size(); ++place) require(fromLive[place]->key == fromSnapshot[place]->key);
  }
  if (!added.empty()) {
    const auto written = log.write(added.front().key, nullptr, "");
    require(log.read().heads(written.key).size() == 1);
    require(log.map().heads(written.key).size() == 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const auto parsed = parseFactKey(text);
  const auto kind = kindOfKey(text);
  require(parsed ? kind == parsed->kind : !kind);
  (void)splitName(text);

  const auto json = varnel::bounded::parse(text);
  if (json.is_discarded()) return 0;
  readAsEveryKind(json);
  mergeAndRead(json);
  return 0;
}
