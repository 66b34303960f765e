#include "host/store/competition_store.h"

#include <utility>

#include "core/json/bounded_json.h"
#include "host/store/competition_id.h"
#include "host/store/stored_log_reader.h"
#include "host/store/text_cleaning.h"

namespace varnel::store {
namespace {

// The value as the page's storage would keep it: through JSON text and back, then cleaned.
nlohmann::json storedCopy(const nlohmann::json& value) {
  auto cleaned = cleanValue(value);
  const auto& clean = cleaned ? *cleaned : value;
  return bounded::parse(clean.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

bool isAccountId(std::string_view accountId) {
  return !accountId.empty() && accountId.find_first_of("/.") == std::string_view::npos &&
         !cleanText(accountId).has_value();
}

}  // namespace

CompetitionStore::CompetitionStore(EntryDatabase database, facts::FactLog log, Clock clock)
    : database_(std::move(database)), log_(std::move(log)), clock_(std::move(clock)) {}

Result<StoredBatch> CompetitionStore::write(std::span<const facts::FactPair> pairs) {
  for (const auto& pair : pairs) {
    if (!bounded::nestsWithin(pair.value, bounded::maxValueDepth)) return Failure{std::string(bounded::tooDeepText)};
  }
  std::vector<std::string> keys;
  for (const auto& pair : pairs) {
    auto cleaned = cleanText(pair.key);
    keys.push_back(cleaned ? std::move(*cleaned) : pair.key);
  }
  StoredBatch batch;
  // All values are taken before the first write, so a key twice in the batch undoes to its value
  // from before the whole batch.
  for (const auto& key : keys) {
    const auto* current = log_.currentValue(key);
    batch.undo.push_back({key, current ? *current : nlohmann::json()});
  }
  const auto at = isoTime(clock_());
  for (std::size_t place = 0; place < pairs.size(); ++place) {
    batch.entries.push_back(log_.write(keys[place], storedCopy(pairs[place].value), at));
  }
  auto stored = database_.add(batch.entries);
  if (auto* failure = std::get_if<Failure>(&stored)) return *failure;
  return batch;
}

Result<std::vector<facts::LogEntry>> CompetitionStore::merge(std::span<const facts::LogEntry> entries) {
  std::vector<facts::LogEntry> cleaned;
  cleaned.reserve(entries.size());
  for (const auto& entry : entries) {
    // Such a version could never be stored, read back or sent on: it is left out, and the
    // versions around it still merge.
    if (!bounded::nestsWithin(*entry.value, bounded::maxValueDepth)) continue;
    auto clean = cleanEntry(entry);
    cleaned.push_back(clean ? std::move(*clean) : entry);
  }
  auto added = log_.merge(std::move(cleaned));
  // Most exchanges bring nothing new: no transaction for them.
  if (added.empty()) return added;
  auto stored = database_.add(added);
  if (auto* failure = std::get_if<Failure>(&stored)) return *failure;
  return added;
}

// Reads the opened log row by row straight into the log, cleans every stored record and writes
// back exactly those the cleaning changed, and gives this opening the device id
// "{prefix}.{8 hex digits of a new random UUID}".
Result<CompetitionStore> loadCompetitionStore(EntryDatabase database, std::string_view prefix,
                                              const RandomSource& random, Clock clock) {
  StoredLogReader reader(std::string(prefix) + "." + randomUuid(random).substr(0, 8));
  auto visited = database.eachRow([&reader](const StoredRow& row) { reader.read(row); });
  if (auto* failure = std::get_if<Failure>(&visited)) return *failure;
  auto loaded = std::move(reader).finish();
  if (!loaded.cleaned.empty()) {
    if (auto stored = database.add(loaded.cleaned); failed(stored)) return std::get<Failure>(stored);
  }
  return CompetitionStore(std::move(database), std::move(loaded.log), std::move(clock));
}

Result<CompetitionStore> openCompetitionStore(const std::filesystem::path& dataDir, std::string_view competitionId,
                                              std::optional<std::string_view> accountId,
                                              const RandomSource& random, Clock clock, Durability durability) {
  if (!isCompetitionId(competitionId)) return Failure{"Not a competition id"};
  if (accountId && !isAccountId(*accountId)) return Failure{"Not an account id"};
  auto opened = openEntryDatabase(dataDir, competitionId, durability);
  if (auto* failure = std::get_if<Failure>(&opened)) return *failure;
  return loadCompetitionStore(std::move(std::get<EntryDatabase>(opened)), accountId ? *accountId : "local", random,
                              std::move(clock));
}

Result<CompetitionStore> openCompetitionStoreFile(const std::filesystem::path& file, const RandomSource& random,
                                                  Clock clock, Durability durability) {
  auto opened = openEntryDatabaseFile(file, durability, Creation::ExistingOnly);
  if (auto* failure = std::get_if<Failure>(&opened)) return *failure;
  return loadCompetitionStore(std::move(std::get<EntryDatabase>(opened)), "local", random, std::move(clock));
}

Result<bool> eventHasFacts(const std::filesystem::path& dataDir, std::string_view competitionId,
                           std::string_view eventId) {
  if (!isCompetitionId(competitionId)) return Failure{"Not a competition id"};
  const auto file = entryDatabaseFile(dataDir, competitionId);
  std::error_code error;
  if (!std::filesystem::exists(file, error)) return false;
  auto opened = openEntryDatabaseFile(file, Durability::Full, Creation::ExistingOnly);
  if (auto* failure = std::get_if<Failure>(&opened)) return *failure;
  return std::get<EntryDatabase>(opened).hasKeyPrefix("event/" + std::string(eventId) + "/");
}

}  // namespace varnel::store
