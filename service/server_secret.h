#pragma once
// The service's own secret: 32 random bytes made at its first start and kept in its data folder
// (`secret.key`, readable by its owner only). Sign-in codes are kept as a hash keyed with it, so
// a copy of the database alone cannot tell a code from its hash. Never printed or logged.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "service/database.h"

namespace varnel::online {

class ServerSecret {
 public:
  static constexpr std::size_t size = 32;

  // Reads the folder's secret, making it first when there is none.
  static std::variant<ServerSecret, OpenFailure> loadOrMake(const std::filesystem::path& directory);

  // The keyed BLAKE2b hash of the text, in lower-case hexadecimal.
  std::string keyedHashHex(std::string_view text) const;

 private:
  explicit ServerSecret(const std::array<unsigned char, size>& bytes) : bytes_(bytes) {}
  std::array<unsigned char, size> bytes_;
};

}  // namespace varnel::online
