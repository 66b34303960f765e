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

#include "core/facts/fact_log.h"
#include "host/store/entry_database.h"

namespace varnel::store {

class StoredLogReader {
 public:
  // `log` is the log being filled; keep it alive while reading.
  explicit StoredLogReader(const facts::FactLog& log) : log_(log) {}

  struct Read {
    facts::LogEntry entry;
    bool cleaned = false;  // the row's texts needed cleaning: the entry should be written back
  };

  // Nothing when the row's value cannot be read (see readStoredValue): such a row is left out.
  std::optional<Read> read(const StoredRow& row);

 private:
  struct Value {
    std::optional<facts::FactValue> value;  // nothing when the text cannot be read
    bool cleaned = false;
  };

  const Value& valueOf(std::string_view text);

  const facts::FactLog& log_;
  std::deque<std::string> texts_;  // the distinct value texts seen, which values_ views
  std::unordered_map<std::string_view, Value> values_;
};

}  // namespace varnel::store
