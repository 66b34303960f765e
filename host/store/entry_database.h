#pragma once
// One competition's log on disk: the file `competition-{id}.sqlite` in the data directory, with one
// table `entries` keyed by `id` that holds every version exactly as written or received (`value`
// and `replaces` as JSON text). Records are never changed except by `rename`, never deleted one by
// one; the whole file goes when the competition is deleted on the device.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/facts/log_entry.h"
#include "host/store/sqlite_connection.h"

namespace varnel::store {

// One record as the file holds it; its texts hold only while it is being visited.
struct StoredRow {
  std::string_view id;
  std::string_view key;
  std::string_view value;     // JSON text
  std::string_view replaces;  // JSON text of a list of ids
  std::string_view at;
};

class EntryDatabase {
 public:
  // Visits every record in the order of `all`, building nothing from it: opening a store reads
  // the rows straight into its log.
  Result<Done> eachRow(const std::function<void(const StoredRow&)>& visit);

  // Every record in ascending order of `id` (byte order, which is the order the page's database
  // used for the ids in use). A row whose JSON cannot be read at all is left out and left alone.
  Result<std::vector<facts::LogEntry>> all();

  // Stores the records in one transaction; a record with an existing id is overwritten. Returns
  // once the commit is done.
  Result<Done> add(std::span<const facts::LogEntry> records);

  // Stores, in one transaction, only the records whose id is not there yet (a merge: a version
  // already held is never altered). Returns how many were new.
  Result<std::size_t> addMissing(std::span<const facts::LogEntry> records);

  // Moves every id that begins with `oldPrefix` to `newPrefix`, in `id` and in the `replaces` lists
  // of all records, in one transaction. Rewriting the lists of every record (not only the renamed
  // ones) keeps a version that replaced a renamed one from losing track of it.
  Result<Done> rename(std::string_view oldPrefix, std::string_view newPrefix);

  // True when some record's key begins with `prefix` (a removed fact still counts).
  Result<bool> hasKeyPrefix(std::string_view prefix);

 private:
  friend Result<EntryDatabase> openEntryDatabaseFile(const std::filesystem::path&, Durability, Creation);
  explicit EntryDatabase(Connection connection);
  Connection connection_;
};

// A stored value read back: nothing when the text is not JSON (bytes that are not UTF-8 are read as
// what the text says) or nests deeper than a stored value may; such a record is left out.
std::optional<nlohmann::json> readStoredValue(std::string_view text);
// A stored `replaces` list read back; what is not a list of ids reads as no ids.
std::vector<std::string> readStoredReplaces(std::string_view text);

// The file of a competition's log; the id must pass isCompetitionId.
std::filesystem::path entryDatabaseFile(const std::filesystem::path& dataDir, std::string_view competitionId);

// Refuses with "Not a competition id" unless the id is a lower-case UUID; creates the data
// directory and the file when missing.
Result<EntryDatabase> openEntryDatabase(const std::filesystem::path& dataDir, std::string_view competitionId,
                                        Durability durability = Durability::Full);

// Opens a log file by its path (the command-line tool's way in).
Result<EntryDatabase> openEntryDatabaseFile(const std::filesystem::path& file, Durability durability,
                                            Creation creation = Creation::CreateIfMissing);

// Deletes a competition's log with its write-ahead files; a log that is not there is no failure.
Result<Done> deleteEntryDatabase(const std::filesystem::path& dataDir, std::string_view competitionId);

}  // namespace varnel::store
