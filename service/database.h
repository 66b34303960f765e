#pragma once
// The service's one SQLite file: a move-only connection with prepared statements, write-ahead
// log, and the schema made on first open. Requests share the connection one at a time (the
// caller holds `lock()`), which is plenty for the few devices of one venue.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace varnel::online {

class Statement {
 public:
  Statement(Statement&&) noexcept = default;
  Statement& operator=(Statement&&) noexcept = default;

  // Parameters are numbered from 1; texts are copied.
  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, std::int64_t number);

  // True while there is a row; a failure throws, since the schema is ours and fixed.
  bool step();
  void run();
  // Ready to be bound and stepped again.
  void reset();

  std::string text(int column) const;
  std::int64_t integer(int column) const;

 private:
  friend class Database;
  struct Finaliser {
    void operator()(sqlite3_stmt* statement) const;
  };
  Statement(sqlite3_stmt* statement, sqlite3* connection);
  std::unique_ptr<sqlite3_stmt, Finaliser> statement_;
  sqlite3* connection_;
};

struct OpenFailure {
  std::string text;
};

class Database {
 public:
  // Opens (making it when missing) `service.sqlite` in `directory`, which is created too.
  static std::variant<Database, OpenFailure> open(const std::filesystem::path& directory);

  Database(Database&&) noexcept = default;
  Database& operator=(Database&&) noexcept = default;

  Statement prepare(std::string_view sql);
  void execute(std::string_view sql);

  // One request's hold on the connection; transactions run inside it.
  std::unique_lock<std::mutex> lock() { return std::unique_lock(*mutex_); }

 private:
  struct Closer {
    void operator()(sqlite3* connection) const;
  };
  explicit Database(sqlite3* connection);
  std::unique_ptr<sqlite3, Closer> connection_;
  std::unique_ptr<std::mutex> mutex_ = std::make_unique<std::mutex>();
};

// BEGIN IMMEDIATE ... COMMIT, rolled back when left without commit (an exception on the way).
class Transaction {
 public:
  explicit Transaction(Database& database);
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();
  void commit();

 private:
  Database& database_;
  bool open_ = true;
};

}  // namespace varnel::online
