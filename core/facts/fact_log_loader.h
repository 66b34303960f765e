#pragma once
// Fills a log from its own storage in one pass, as a store is opened. Entries go in as
// FactLog::load takes them, but nobody reads the log until it is finished, so the map's orders
// (by key, and by the place of each key's first head) are built once at the end instead of being
// mended entry by entry, and each stored key is looked up once.

#include <concepts>
#include <string>
#include <string_view>
#include <utility>

#include "core/facts/fact_log.h"

namespace varnel::facts {

class FactLogLoader {
 public:
  // `device` is the opening's device id, as for FactLog.
  explicit FactLogLoader(std::string device) : log_(std::move(device)) { log_.map_.deferOrders(); }

  // Adds an entry whose key comes as text; an entry whose id the log holds already is skipped.
  // A key the log holds is shared; for a key met for the first time, `newKey(text)` gives the
  // text the log keeps (the store cleans it there). Answers the entry as the log holds it, or
  // nullptr when it was skipped.
  template <std::invocable<std::string_view> NewKey>
  const LogEntry* add(std::string_view key, LogEntry&& entry, NewKey&& newKey) {
    auto place = log_.findKey(key);
    if (place.slot != FactMap::none) {
      entry.key = log_.keys_[place.slot];
    } else {
      entry.key = std::forward<NewKey>(newKey)(key);
      if (entry.key.view() != key) place = log_.findKey(entry.key);
    }
    const auto before = log_.entries_.size();
    log_.load(std::move(entry), place);
    return log_.entries_.size() == before ? nullptr : &log_.entries_.back();
  }

  // The log with every entry added, its map complete.
  FactLog finish() && {
    log_.map_.buildOrders();
    return std::move(log_);
  }

 private:
  FactLog log_;
};

}  // namespace varnel::facts
