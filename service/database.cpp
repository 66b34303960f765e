#include "service/database.h"

#include <sqlite3.h>

#include <stdexcept>

namespace varnel::online {
namespace {

constexpr std::string_view schema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  id TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, name TEXT NOT NULL DEFAULT '');
DROP TABLE IF EXISTS codes;
CREATE TABLE IF NOT EXISTS pending_codes (
  email TEXT NOT NULL, code_hash TEXT NOT NULL, expires INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS pending_codes_by_email ON pending_codes (email);
CREATE TABLE IF NOT EXISTS sign_in_marks (
  kind INTEGER NOT NULL, who TEXT NOT NULL, at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS sign_in_marks_by_who ON sign_in_marks (kind, who);
CREATE INDEX IF NOT EXISTS sign_in_marks_by_time ON sign_in_marks (at);
CREATE TABLE IF NOT EXISTS tokens (
  token_hash TEXT PRIMARY KEY, account TEXT NOT NULL, used INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS competitions (
  position INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, owner TEXT NOT NULL, record TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS organisers (
  competition TEXT NOT NULL, account TEXT NOT NULL, PRIMARY KEY (competition, account));
CREATE TABLE IF NOT EXISTS referees (
  competition TEXT NOT NULL, account TEXT NOT NULL, club TEXT NOT NULL, desk INTEGER NOT NULL,
  PRIMARY KEY (competition, account));
CREATE TABLE IF NOT EXISTS venues (
  position INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, owner TEXT NOT NULL, record TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS log (
  sequence INTEGER PRIMARY KEY AUTOINCREMENT, competition TEXT NOT NULL, id TEXT NOT NULL, key TEXT NOT NULL,
  entry TEXT NOT NULL, UNIQUE (competition, id));
CREATE INDEX IF NOT EXISTS log_keys ON log (competition, key);
CREATE TABLE IF NOT EXISTS results (
  competition TEXT NOT NULL, event TEXT NOT NULL, xml TEXT NOT NULL, PRIMARY KEY (competition, event));
CREATE TABLE IF NOT EXISTS machines (
  competition TEXT NOT NULL, piste TEXT NOT NULL, strip TEXT NOT NULL, PRIMARY KEY (competition, piste));
)sql";

// Earlier files: the one code per address of `codes` (dropped above; a pending code is asked
// for again) and tokens without a time of use, which start their lifetime at this opening.
constexpr std::string_view tokensWithoutUse = "SELECT 1 FROM pragma_table_info('tokens') WHERE name = 'used'";
constexpr std::string_view giveTokensAUse =
    "ALTER TABLE tokens ADD COLUMN used INTEGER NOT NULL DEFAULT 0;"
    "UPDATE tokens SET used = CAST(strftime('%s', 'now') AS INTEGER) * 1000;";

[[noreturn]] void fail(sqlite3* connection, std::string_view what) {
  throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(connection));
}

}  // namespace

void Statement::Finaliser::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

Statement::Statement(sqlite3_stmt* statement, sqlite3* connection) : statement_(statement), connection_(connection) {}

Statement& Statement::bind(int index, std::string_view text) {
  if (sqlite3_bind_text(statement_.get(), index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
      SQLITE_OK)
    fail(connection_, "bind");
  return *this;
}

Statement& Statement::bind(int index, std::int64_t number) {
  if (sqlite3_bind_int64(statement_.get(), index, number) != SQLITE_OK) fail(connection_, "bind");
  return *this;
}

bool Statement::step() {
  const int code = sqlite3_step(statement_.get());
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  fail(connection_, "step");
}

void Statement::run() {
  while (step()) {
  }
}

void Statement::reset() {
  sqlite3_reset(statement_.get());
  sqlite3_clear_bindings(statement_.get());
}

std::string Statement::text(int column) const {
  const auto* bytes = sqlite3_column_text(statement_.get(), column);
  if (bytes == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(bytes),
                     static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), column)));
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(statement_.get(), column); }

void Database::Closer::operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }

Database::Database(sqlite3* connection) : connection_(connection) {}

std::variant<Database, OpenFailure> Database::open(const std::filesystem::path& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) return OpenFailure{"Cannot make " + directory.string() + ": " + error.message()};
  sqlite3* raw = nullptr;
  const auto file = (directory / "service.sqlite").string();
  const int code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Database database(raw);
  if (code != SQLITE_OK) return OpenFailure{"Cannot open " + file + ": " + sqlite3_errstr(code)};
  try {
    database.execute("PRAGMA journal_mode=WAL");
    database.execute("PRAGMA synchronous=FULL");
    database.execute("PRAGMA busy_timeout=5000");
    database.execute(schema);
    if (!database.prepare(tokensWithoutUse).step()) database.execute(giveTokensAUse);
  } catch (const std::runtime_error& failure) {
    return OpenFailure{failure.what()};
  }
  return database;
}

Statement Database::prepare(std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(connection_.get(), sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK)
    fail(connection_.get(), "prepare");
  return Statement(statement, connection_.get());
}

void Database::execute(std::string_view sql) {
  // The schema holds several statements: run them one after the other.
  const std::string text(sql);
  const char* rest = text.c_str();
  while (*rest != '\0') {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(connection_.get(), rest, -1, &raw, &tail) != SQLITE_OK) fail(connection_.get(), "prepare");
    if (raw == nullptr) break;
    Statement statement(raw, connection_.get());
    statement.run();
    rest = tail;
  }
}

Transaction::Transaction(Database& database) : database_(database) { database_.execute("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
  if (open_) {
    try {
      database_.execute("ROLLBACK");
    } catch (...) {
    }
  }
}

void Transaction::commit() {
  database_.execute("COMMIT");
  open_ = false;
}

}  // namespace varnel::online
