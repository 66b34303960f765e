#pragma once
// One competition's log on disk: the file `competition-{id}.sqlite` in the data directory, with one
// table `entries` keyed by `id` that holds every version exactly as written or received (`value`
// and `replaces` as JSON text). Records are never changed except by `rename`, never deleted one by
// one; the whole file goes when the competition is deleted on the device.

#include <cstddef>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "core/facts/log_entry.h"
#include "host/store/sqlite_connection.h"

namespace varnel::store {

class EntryDatabase {
 public:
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
