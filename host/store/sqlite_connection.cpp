#include "host/store/sqlite_connection.h"

#include <climits>

#include <sqlite3.h>

namespace varnel::store {
namespace {

// Long enough for another connection's commit (fsync included) to finish on a slow disk.
constexpr int busyTimeoutMilliseconds = 5000;

Failure failureOf(sqlite3* connection) { return Failure{sqlite3_errmsg(connection)}; }

}  // namespace

void Statement::Finaliser::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

Statement::Statement(sqlite3_stmt* statement, sqlite3* connection)
    : statement_(statement), connection_(connection) {}

Statement& Statement::bind(int index, std::string_view text) {
  // A text longer than SQLite's limit fails at step with SQLite's own message.
  const auto length = text.size() > static_cast<std::size_t>(INT_MAX) ? -1 : static_cast<int>(text.size());
  sqlite3_bind_text(statement_.get(), index, text.data(), length, SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::bind(int index, std::int64_t number) {
  sqlite3_bind_int64(statement_.get(), index, number);
  return *this;
}

Result<StepState> Statement::step() {
  switch (sqlite3_step(statement_.get())) {
    case SQLITE_ROW:
      return StepState::Row;
    case SQLITE_DONE:
      return StepState::Done;
    default:
      return failureOf(connection_);
  }
}

Result<Done> Statement::run() {
  for (;;) {
    auto state = step();
    if (auto* failure = std::get_if<Failure>(&state)) return *failure;
    if (std::get<StepState>(state) == StepState::Done) return Done{};
  }
}

void Statement::reset() {
  sqlite3_reset(statement_.get());
  sqlite3_clear_bindings(statement_.get());
}

std::string_view Statement::text(int column) const {
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_.get(), column));
  if (bytes == nullptr) return {};
  return {bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_.get(), column))};
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(statement_.get(), column); }

// close_v2 lets a statement that is still alive finish first instead of failing the close.
void Connection::Closer::operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }

Connection::Connection(sqlite3* connection) : connection_(connection) {}

Result<Connection> Connection::open(const std::filesystem::path& file, Durability durability, Creation creation) {
  sqlite3* handle = nullptr;
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (creation == Creation::CreateIfMissing) flags |= SQLITE_OPEN_CREATE;
  const int status = sqlite3_open_v2(file.c_str(), &handle, flags, nullptr);
  Connection connection(handle);
  if (handle == nullptr) return Failure{sqlite3_errstr(status)};
  if (status != SQLITE_OK) return failureOf(handle);

  sqlite3_busy_timeout(handle, busyTimeoutMilliseconds);
  sqlite3_extended_result_codes(handle, 1);
  // journal_mode answers with a row holding the mode now in force; anything but "wal" means the
  // file could not be switched (a read-only folder, for instance) and the durability promise fails.
  auto journal = connection.prepare("PRAGMA journal_mode=WAL");
  if (auto* failure = std::get_if<Failure>(&journal)) return *failure;
  auto& statement = std::get<Statement>(journal);
  auto state = statement.step();
  if (auto* failure = std::get_if<Failure>(&state)) return *failure;
  if (std::get<StepState>(state) != StepState::Row || statement.text(0) != "wal") {
    return Failure{"The database could not use its write-ahead log"};
  }
  const auto synchronous =
      durability == Durability::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL";
  if (auto done = connection.execute(synchronous); failed(done)) return std::get<Failure>(done);
  return connection;
}

Result<Statement> Connection::prepare(std::string_view sql) {
  sqlite3_stmt* statement = nullptr;
  const int status =
      sqlite3_prepare_v2(connection_.get(), sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
  if (status != SQLITE_OK) {
    sqlite3_finalize(statement);
    return failureOf(connection_.get());
  }
  return Statement(statement, connection_.get());
}

Result<Done> Connection::execute(std::string_view sql) {
  auto prepared = prepare(sql);
  if (auto* failure = std::get_if<Failure>(&prepared)) return *failure;
  return std::get<Statement>(prepared).run();
}

}  // namespace varnel::store
