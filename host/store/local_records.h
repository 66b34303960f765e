#pragma once
// The device's small records, key to text, in the file `local.sqlite` of the data directory: the
// competitions and venues kept while nobody is signed in, the signed-in account and its token, and
// the last good answers of the online service.
//
// The token is a secret: the host keeps it here for its own requests and never hands it to a page.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/store/sqlite_connection.h"

namespace varnel::store {

namespace localKeys {
inline constexpr std::string_view competitions = "varnel-local";
inline constexpr std::string_view venues = "varnel-local-venues-v2";
// The older venue list (an object from venue name to pistes), read only to migrate it.
inline constexpr std::string_view olderVenues = "varnel-local-venues";
inline constexpr std::string_view token = "varnel-token";
inline constexpr std::string_view account = "varnel-account";
// "varnel-api:{account id}:{path}": the text of the last good answer to a read of that path.
std::string serviceAnswer(std::string_view accountId, std::string_view path);
}  // namespace localKeys

class LocalRecords {
 public:
  // Creates the data directory and the file when missing.
  static Result<LocalRecords> open(const std::filesystem::path& dataDir, Durability durability = Durability::Full);

  // The text under the key; nothing when there is none or it cannot be read.
  std::optional<std::string> read(std::string_view key);
  Result<Done> write(std::string_view key, std::string_view text);
  Result<Done> remove(std::string_view key);

 private:
  explicit LocalRecords(Connection connection);
  Connection connection_;
};

}  // namespace varnel::store
