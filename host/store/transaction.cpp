#include "host/store/transaction.h"

#include <utility>

namespace varnel::store {

Transaction::Transaction(Connection& connection) : connection_(&connection) {}

Transaction::Transaction(Transaction&& other) noexcept : connection_(std::exchange(other.connection_, nullptr)) {}

Result<Transaction> Transaction::begin(Connection& connection) {
  auto begun = connection.execute("BEGIN IMMEDIATE");
  if (auto* failure = std::get_if<Failure>(&begun)) return *failure;
  return Transaction(connection);
}

Result<Done> Transaction::commit() {
  auto committed = connection_->execute("COMMIT");
  // A failed COMMIT may leave the transaction open; the destructor then rolls it back.
  if (!failed(committed)) connection_ = nullptr;
  return committed;
}

Transaction::~Transaction() {
  if (connection_ != nullptr) connection_->execute("ROLLBACK");
}

}  // namespace varnel::store
