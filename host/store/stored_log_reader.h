#pragma once
// Reads a store's rows into its log in one pass, as the store is opened: each row becomes an
// entry whose key is the log's own copy when the log holds the key already, and whose value is
// parsed and cleaned once per distinct stored text, the entries with the same text sharing it.
// A competition's log repeats its values a great deal (presence, scores, places), so this saves
// both the parsing and the memory of each repeat.

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/facts/fact_log_loader.h"
#include "host/store/entry_database.h"

namespace varnel::store {

class StoredLogReader {
 public:
  // `device` is the opening's device id.
  explicit StoredLogReader(std::string device) : loader_(std::move(device)) {}

  // Adds the row's entry to the log. A row whose value cannot be read (see readStoredValue) is
  // left out.
  void read(const StoredRow& row);

  struct Loaded {
    facts::FactLog log;
    std::vector<facts::LogEntry> cleaned;  // entries whose texts needed cleaning: to write back
  };
  Loaded finish() &&;

 private:
  struct Value {
    std::optional<facts::FactValue> value;  // nothing when the text cannot be read
    bool cleaned = false;
  };

  const Value& valueOf(std::string_view text);
  // Versions written together share their time, and rows in id order come in such runs: the
  // last time read is kept for the next row.
  const facts::EntryTime& timeOf(std::string_view text);

  facts::FactLogLoader loader_;
  std::vector<facts::LogEntry> cleaned_;
  std::string lastTimeText_;
  facts::EntryTime lastTime_;
  std::deque<std::string> texts_;  // the distinct value texts seen, which values_ views
  std::unordered_map<std::string_view, Value> values_;
};

}  // namespace varnel::store
