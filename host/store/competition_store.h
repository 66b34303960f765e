#pragma once
// A competition's log opened on this device: the log in memory, its file, and this opening's own
// device id. Each opening draws a new device id, so two windows (or two openings one after the
// other) are two devices that share a prefix, and each numbers its versions from 000001.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/facts/fact_keys.h"
#include "core/facts/fact_log.h"
#include "host/store/entry_database.h"
#include "host/store/store_sources.h"

namespace varnel::store {

// For each pair of a write batch, the key's current value just before the batch (null when the
// key was absent or removed): writing it back as a batch undoes the batch.
using UndoRecord = std::vector<facts::FactPair>;

struct StoredBatch {
  std::vector<facts::LogEntry> entries;  // the new versions, in batch order
  UndoRecord undo;
};

class CompetitionStore {
 public:
  const facts::FactLog& log() const { return log_; }
  const std::string& device() const { return log_.device(); }

  // Appends one version per pair, in order, and stores them all in one transaction. Returns only
  // once the transaction committed. Each value is copied through its JSON text (non-finite numbers
  // become null) and cleaned. When storing fails the versions stay in the log in memory, so the
  // page still shows what was typed, and the failure says that the laptop did not keep it. A batch
  // with a value nested deeper than bounded::maxValueDepth is refused whole, before anything.
  Result<StoredBatch> write(std::span<const facts::FactPair> pairs);

  // Merges versions that came from elsewhere and stores exactly those that were new. A version
  // whose value nests deeper than bounded::maxValueDepth is left out.
  Result<std::vector<facts::LogEntry>> merge(std::span<const facts::LogEntry> entries);

 private:
  friend Result<CompetitionStore> loadCompetitionStore(EntryDatabase, std::string_view, const RandomSource&, Clock);
  CompetitionStore(EntryDatabase database, facts::FactLog log, Clock clock);

  EntryDatabase database_;
  facts::FactLog log_;
  Clock clock_;
};

// Opens the competition's log (creating its file the first time), cleans every stored record and
// writes back exactly those the cleaning changed, and gives this opening the device id
// "{account id or local}.{8 hex digits of a new random UUID}".
// Refuses "Not a competition id" and "Not an account id" (empty, or holding "/" or ".", which
// would break the device id apart).
Result<CompetitionStore> openCompetitionStore(const std::filesystem::path& dataDir, std::string_view competitionId,
                                              std::optional<std::string_view> accountId,
                                              const RandomSource& random, Clock clock,
                                              Durability durability = Durability::Full);

// A log file named by its path, as the command-line tool opens one; it must exist. This opening's
// device id is "local.{8 hex digits}".
Result<CompetitionStore> openCompetitionStoreFile(const std::filesystem::path& file, const RandomSource& random,
                                                  Clock clock, Durability durability = Durability::Full);

// True when the competition's log holds a record whose key begins with "event/{event id}/", even
// a removal. A competition never opened on this device has none (and gets no file from asking).
Result<bool> eventHasFacts(const std::filesystem::path& dataDir, std::string_view competitionId,
                           std::string_view eventId);

}  // namespace varnel::store
