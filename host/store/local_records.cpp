#include "host/store/local_records.h"

#include <system_error>
#include <utility>

namespace varnel::store {

std::string localKeys::serviceAnswer(std::string_view accountId, std::string_view path) {
  return "varnel-api:" + std::string(accountId) + ":" + std::string(path);
}

LocalRecords::LocalRecords(Connection connection) : connection_(std::move(connection)) {}

Result<LocalRecords> LocalRecords::open(const std::filesystem::path& dataDir, Durability durability) {
  std::error_code error;
  std::filesystem::create_directories(dataDir, error);
  if (error) return Failure{error.message()};
  auto opened = Connection::open(dataDir / "local.sqlite", durability);
  if (auto* failure = std::get_if<Failure>(&opened)) return *failure;
  auto& connection = std::get<Connection>(opened);
  auto created = connection.execute(
      "CREATE TABLE IF NOT EXISTS records (key TEXT PRIMARY KEY NOT NULL, text TEXT NOT NULL) WITHOUT ROWID");
  if (auto* failure = std::get_if<Failure>(&created)) return *failure;
  return LocalRecords(std::move(connection));
}

std::optional<std::string> LocalRecords::read(std::string_view key) {
  auto prepared = connection_.prepare("SELECT text FROM records WHERE key = ?1");
  if (failed(prepared)) return std::nullopt;
  auto& statement = std::get<Statement>(prepared);
  statement.bind(1, key);
  auto state = statement.step();
  if (failed(state) || std::get<StepState>(state) != StepState::Row) return std::nullopt;
  return std::string(statement.text(0));
}

Result<Done> LocalRecords::write(std::string_view key, std::string_view text) {
  auto prepared = connection_.prepare(
      "INSERT INTO records (key, text) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET text = ?2");
  if (auto* failure = std::get_if<Failure>(&prepared)) return *failure;
  return std::get<Statement>(prepared).bind(1, key).bind(2, text).run();
}

Result<Done> LocalRecords::remove(std::string_view key) {
  auto prepared = connection_.prepare("DELETE FROM records WHERE key = ?1");
  if (auto* failure = std::get_if<Failure>(&prepared)) return *failure;
  return std::get<Statement>(prepared).bind(1, key).run();
}

}  // namespace varnel::store
