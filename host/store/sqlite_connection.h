#pragma once
// A move-only SQLite connection and its prepared statements. Every file the store writes is opened
// through here, so all of them get the same settings: write-ahead log, the chosen `synchronous`
// level and a busy timeout (two windows or the command-line tool may hold the same file).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "host/store/store_failure.h"

struct sqlite3;
struct sqlite3_stmt;

namespace varnel::store {

// With the write-ahead log, Full syncs the log at every commit, so a commit that returned survives a
// power cut; Normal syncs only at checkpoints, so the last commits may be lost on power loss (never
// on a crash of the program alone).
enum class Durability { Full, Normal };

enum class Creation { CreateIfMissing, ExistingOnly };

enum class StepState { Row, Done };

class Statement {
 public:
  Statement(Statement&&) noexcept = default;
  Statement& operator=(Statement&&) noexcept = default;

  // Parameters are numbered from 1, as in SQLite. Texts are copied into the statement.
  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, std::int64_t number);

  // Advances to the next row, or reports SQLite's message for the failure.
  Result<StepState> step();
  // Steps until the statement is finished (for statements that return no rows).
  Result<Done> run();
  // Makes the statement ready to be bound and stepped again.
  void reset();

  // Column values of the current row, numbered from 0. A NULL reads as an empty text or 0.
  std::string_view text(int column) const;
  std::int64_t integer(int column) const;

 private:
  friend class Connection;
  struct Finaliser {
    void operator()(sqlite3_stmt* statement) const;
  };
  Statement(sqlite3_stmt* statement, sqlite3* connection);
  std::unique_ptr<sqlite3_stmt, Finaliser> statement_;
  sqlite3* connection_;
};

class Connection {
 public:
  static Result<Connection> open(const std::filesystem::path& file, Durability durability,
                                 Creation creation = Creation::CreateIfMissing);

  Connection(Connection&&) noexcept = default;
  Connection& operator=(Connection&&) noexcept = default;

  Result<Statement> prepare(std::string_view sql);
  // Prepares and runs one statement that returns no rows.
  Result<Done> execute(std::string_view sql);

 private:
  struct Closer {
    void operator()(sqlite3* connection) const;
  };
  explicit Connection(sqlite3* connection);
  std::unique_ptr<sqlite3, Closer> connection_;
};

}  // namespace varnel::store
