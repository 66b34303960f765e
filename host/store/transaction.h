#pragma once
// A write transaction that rolls back unless it was committed, so an early return or an exception
// never leaves half a batch in the file.

#include "host/store/sqlite_connection.h"

namespace varnel::store {

class Transaction {
 public:
  // Takes the write lock at once (BEGIN IMMEDIATE), so a busy file is waited for here and not
  // discovered half-way through the batch.
  static Result<Transaction> begin(Connection& connection);

  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();

  // Returns only once SQLite reports the commit done (synced, with Durability::Full).
  Result<Done> commit();

 private:
  explicit Transaction(Connection& connection);
  Connection* connection_;
};

}  // namespace varnel::store
