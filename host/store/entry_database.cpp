#include "host/store/entry_database.h"

#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "core/json/bounded_json.h"
#include "host/store/competition_id.h"
#include "host/store/text_cleaning.h"
#include "host/store/transaction.h"

namespace varnel::store {
namespace {

constexpr std::string_view notACompetitionId = "Not a competition id";

std::string jsonText(const nlohmann::json& value) {
  // Values are cleaned before they are written; replacing keeps a stray byte from ever throwing.
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string replacesText(const std::vector<std::string>& replaces) { return jsonText(nlohmann::json(replaces)); }

std::optional<nlohmann::json> parseJson(std::string_view text) {
  auto read = bounded::read(text);
  if (!read.value.is_discarded()) return std::move(read.value);
  if (read.tooDeep) return std::nullopt;
  // A file edited by another tool may hold bytes that are not UTF-8: read what the text says.
  auto cleaned = cleanText(text);
  if (!cleaned) return std::nullopt;
  auto parsed = bounded::parse(*cleaned);
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

}  // namespace

std::optional<nlohmann::json> readStoredValue(std::string_view text) {
  auto value = parseJson(text);
  // A value nested deeper than the store takes came from another tool; it is left out like a
  // damaged one.
  if (!value || !bounded::nestsWithin(*value, bounded::maxValueDepth)) return std::nullopt;
  return value;
}

namespace {

// The ids of a list in the form the store writes, ["a","b"], with plain printable ASCII ids: what
// every stored list of this program's ids is. Nothing for any other text, which the parser reads.
std::optional<std::vector<std::string>> plainIdList(std::string_view text) {
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
  std::vector<std::string> ids;
  std::size_t at = 1;
  const auto end = text.size() - 1;
  while (at < end) {
    if (text[at] != '"') return std::nullopt;
    const auto close = text.find('"', at + 1);
    if (close == std::string_view::npos || close >= end) return std::nullopt;
    const auto id = text.substr(at + 1, close - at - 1);
    for (const char byte : id) {
      if (byte < 0x20 || byte > 0x7E || byte == '\\') return std::nullopt;
    }
    ids.emplace_back(id);
    at = close + 1;
    if (at < end && (text[at] != ',' || ++at == end)) return std::nullopt;
  }
  return ids;
}

}  // namespace

std::vector<std::string> readStoredReplaces(std::string_view text) {
  std::vector<std::string> replaces;
  if (text == "[]") return replaces;  // most versions are first versions: skip the parser
  if (auto plain = plainIdList(text)) return std::move(*plain);
  auto parsed = parseJson(text);
  if (!parsed || !parsed->is_array()) return replaces;
  for (const auto& id : *parsed) {
    if (id.is_string()) replaces.push_back(id.get<std::string>());
  }
  return replaces;
}

namespace {

// The smallest text greater than every text that begins with `prefix`, in byte order, or nothing
// when there is none (a prefix of 0xFF bytes only).
std::optional<std::string> pastPrefix(std::string_view prefix) {
  std::string bound(prefix);
  while (!bound.empty() && static_cast<unsigned char>(bound.back()) == 0xFF) bound.pop_back();
  if (bound.empty()) return std::nullopt;
  bound.back() = static_cast<char>(static_cast<unsigned char>(bound.back()) + 1);
  return bound;
}

Result<Done> createTable(Connection& connection) {
  // WITHOUT ROWID keeps the rows in id order, which is the order `all` reads them in.
  auto created = connection.execute(
      "CREATE TABLE IF NOT EXISTS entries ("
      "id TEXT PRIMARY KEY NOT NULL, key TEXT NOT NULL, value TEXT NOT NULL, "
      "replaces TEXT NOT NULL, at TEXT NOT NULL) WITHOUT ROWID");
  if (failed(created)) return created;
  return connection.execute("PRAGMA user_version=1");
}

// Runs `sql` once per record inside one transaction and counts the rows it returned (an insert
// with RETURNING reports each record it really added).
Result<std::size_t> store(Connection& connection, std::span<const facts::LogEntry> records, std::string_view sql) {
  auto transaction = Transaction::begin(connection);
  if (auto* failure = std::get_if<Failure>(&transaction)) return *failure;
  auto prepared = connection.prepare(sql);
  if (auto* failure = std::get_if<Failure>(&prepared)) return *failure;
  auto& statement = std::get<Statement>(prepared);
  std::size_t returned = 0;
  for (const auto& record : records) {
    statement.bind(1, record.id)
        .bind(2, record.key.view())
        .bind(3, jsonText(record.value))
        .bind(4, replacesText(record.replaces))
        .bind(5, record.at.text());
    for (;;) {
      auto state = statement.step();
      if (auto* failure = std::get_if<Failure>(&state)) return *failure;
      if (std::get<StepState>(state) == StepState::Done) break;
      ++returned;
    }
    statement.reset();
  }
  auto committed = std::get<Transaction>(transaction).commit();
  if (auto* failure = std::get_if<Failure>(&committed)) return *failure;
  return returned;
}

}  // namespace

EntryDatabase::EntryDatabase(Connection connection) : connection_(std::move(connection)) {}

Result<Done> EntryDatabase::eachRow(const std::function<void(const StoredRow&)>& visit) {
  {
    auto prepared = connection_.prepare("SELECT id, key, value, replaces, at FROM entries ORDER BY id");
    if (auto* failure = std::get_if<Failure>(&prepared)) return *failure;
    auto& statement = std::get<Statement>(prepared);
    for (;;) {
      auto state = statement.step();
      if (auto* failure = std::get_if<Failure>(&state)) return *failure;
      if (std::get<StepState>(state) == StepState::Done) break;
      visit(StoredRow{.id = statement.text(0),
                      .key = statement.text(1),
                      .value = statement.text(2),
                      .replaces = statement.text(3),
                      .at = statement.text(4)});
    }
  }
  // The walk filled the page cache with every page of the table, which the log now holds in its
  // own form: give that memory back rather than keep it for as long as the store is open. A write
  // reads the few pages it needs again. Failing to shrink changes nothing, so it is not an error.
  (void)connection_.execute("PRAGMA shrink_memory");
  return Done{};
}

Result<std::vector<facts::LogEntry>> EntryDatabase::all() {
  std::vector<facts::LogEntry> records;
  auto visited = eachRow([&records](const StoredRow& row) {
    auto value = readStoredValue(row.value);
    if (!value) return;
    records.push_back(facts::LogEntry{
        .id = std::string(row.id),
        .key = facts::SharedText(row.key),
        .value = std::move(*value),
        .replaces = readStoredReplaces(row.replaces),
        .at = row.at,
    });
  });
  if (auto* failure = std::get_if<Failure>(&visited)) return *failure;
  return records;
}

Result<Done> EntryDatabase::add(std::span<const facts::LogEntry> records) {
  auto stored = store(connection_, records,
                      "INSERT INTO entries (id, key, value, replaces, at) VALUES (?1, ?2, ?3, ?4, ?5) "
                      "ON CONFLICT (id) DO UPDATE SET key = ?2, value = ?3, replaces = ?4, at = ?5");
  if (auto* failure = std::get_if<Failure>(&stored)) return *failure;
  return Done{};
}

Result<std::size_t> EntryDatabase::addMissing(std::span<const facts::LogEntry> records) {
  return store(connection_, records,
               "INSERT INTO entries (id, key, value, replaces, at) VALUES (?1, ?2, ?3, ?4, ?5) "
               "ON CONFLICT (id) DO NOTHING RETURNING id");
}

Result<Done> EntryDatabase::rename(std::string_view oldPrefix, std::string_view newPrefix) {
  auto transaction = Transaction::begin(connection_);
  if (auto* failure = std::get_if<Failure>(&transaction)) return *failure;

  const auto renamed = [&](const std::string& id) -> std::optional<std::string> {
    if (!id.starts_with(oldPrefix)) return std::nullopt;
    return std::string(newPrefix) + id.substr(oldPrefix.size());
  };
  struct Change {
    std::string oldId;
    std::string newId;
    std::optional<std::string> replaces;  // the new JSON text, when any id in it moved
  };
  std::vector<Change> changes;
  {
    // Read everything first: SQLite does not promise a stable walk over a table being changed.
    auto prepared = connection_.prepare("SELECT id, replaces FROM entries");
    if (auto* failure = std::get_if<Failure>(&prepared)) return *failure;
    auto& statement = std::get<Statement>(prepared);
    for (;;) {
      auto state = statement.step();
      if (auto* failure = std::get_if<Failure>(&state)) return *failure;
      if (std::get<StepState>(state) == StepState::Done) break;
      std::string id(statement.text(0));
      auto newId = renamed(id);
      std::optional<std::string> newReplaces;
      if (auto replaces = parseJson(statement.text(1)); replaces && replaces->is_array()) {
        bool moved = false;
        for (auto& replaced : *replaces) {
          if (!replaced.is_string()) continue;
          if (auto newReplaced = renamed(replaced.get<std::string>())) {
            replaced = std::move(*newReplaced);
            moved = true;
          }
        }
        if (moved) newReplaces = jsonText(*replaces);
      }
      if (newId || newReplaces) changes.push_back({id, newId ? *newId : id, std::move(newReplaces)});
    }
  }

  auto copied = connection_.prepare(
      "INSERT OR REPLACE INTO entries (id, key, value, replaces, at) "
      "SELECT ?2, key, value, coalesce(?3, replaces), at FROM entries WHERE id = ?1");
  auto removed = connection_.prepare("DELETE FROM entries WHERE id = ?1");
  if (auto* failure = std::get_if<Failure>(&copied)) return *failure;
  if (auto* failure = std::get_if<Failure>(&removed)) return *failure;
  auto& copy = std::get<Statement>(copied);
  auto& remove = std::get<Statement>(removed);
  for (const auto& change : changes) {
    // The record is copied before the old row goes, so the new id is written with its own fields
    // even when a record under the new id existed already.
    copy.bind(1, change.oldId).bind(2, change.newId);
    if (change.replaces) copy.bind(3, *change.replaces);
    auto ran = copy.run();
    if (auto* failure = std::get_if<Failure>(&ran)) return *failure;
    copy.reset();
    if (change.newId == change.oldId) continue;
    remove.bind(1, change.oldId);
    ran = remove.run();
    if (auto* failure = std::get_if<Failure>(&ran)) return *failure;
    remove.reset();
  }
  return std::get<Transaction>(transaction).commit();
}

Result<bool> EntryDatabase::hasKeyPrefix(std::string_view prefix) {
  const auto bound = pastPrefix(prefix);
  auto prepared = connection_.prepare(bound ? "SELECT 1 FROM entries WHERE key >= ?1 AND key < ?2 LIMIT 1"
                                            : "SELECT 1 FROM entries WHERE key >= ?1 LIMIT 1");
  if (auto* failure = std::get_if<Failure>(&prepared)) return *failure;
  auto& statement = std::get<Statement>(prepared);
  statement.bind(1, prefix);
  if (bound) statement.bind(2, *bound);
  auto state = statement.step();
  if (auto* failure = std::get_if<Failure>(&state)) return *failure;
  return std::get<StepState>(state) == StepState::Row;
}

std::filesystem::path entryDatabaseFile(const std::filesystem::path& dataDir, std::string_view competitionId) {
  return dataDir / ("competition-" + std::string(competitionId) + ".sqlite");
}

Result<EntryDatabase> openEntryDatabaseFile(const std::filesystem::path& file, Durability durability,
                                            Creation creation) {
  auto opened = Connection::open(file, durability, creation);
  if (auto* failure = std::get_if<Failure>(&opened)) return *failure;
  auto& connection = std::get<Connection>(opened);
  if (auto created = createTable(connection); failed(created)) return std::get<Failure>(created);
  return EntryDatabase(std::move(connection));
}

Result<EntryDatabase> openEntryDatabase(const std::filesystem::path& dataDir, std::string_view competitionId,
                                        Durability durability) {
  if (!isCompetitionId(competitionId)) return Failure{std::string(notACompetitionId)};
  std::error_code error;
  std::filesystem::create_directories(dataDir, error);
  if (error) return Failure{error.message()};
  return openEntryDatabaseFile(entryDatabaseFile(dataDir, competitionId), durability);
}

Result<Done> deleteEntryDatabase(const std::filesystem::path& dataDir, std::string_view competitionId) {
  if (!isCompetitionId(competitionId)) return Failure{std::string(notACompetitionId)};
  const auto file = entryDatabaseFile(dataDir, competitionId);
  // The main file goes last: with it gone first, a crash in between would leave a log that a new
  // database of the same name could mistake for its own.
  for (const auto* suffix : {"-wal", "-shm", ""}) {
    std::error_code error;
    std::filesystem::remove(file.string() + suffix, error);
    if (error) return Failure{error.message()};
  }
  return Done{};
}

}  // namespace varnel::store
